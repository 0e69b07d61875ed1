// The shared input of the title and result menus.
#include "app/ProgramObjects.h"
#include "app/ProgramValues.h"
#include "app/SceneState.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"

void InputSystem::updateMenuInput()
{
    // Once a confirm has started a match or quit, the later players' presses
    // in the same frame are taken up without acting: a second confirm would
    // otherwise find the intro scene and end the program.
    bool menuDone = false;
    for (int s = 0; s < totalPlayers && s < 4; ++s) {
        if (computerSlot(s))
            continue;
        if (s < joypadCount) {
            if (readJoypad(s)) {
                const JoypadState& pad = joyState[s];
                toggleDown[s] = pad.y <= -1000 || pad.y >= 1000;
                buttonADown[s] = isDown(pad.buttons[0]);
            }
        } else {
            const int keyboardPlayer = s - joypadCount + 1;
            if ((keyboardPlayer == 1 || keyboardPlayer == 2) && readKeyboard()) {
                const KeySet& keys = keySets[keyboardPlayer - 1];
                toggleDown[s] = isDown(keyState[keys.up]) || isDown(keyState[keys.down]);
                buttonADown[s] = isDown(keyState[keys.bomb]);
            }
        }

        // Held over from the match, the menu never saw it pressed.
        if (menuLatchesPending) {
            toggleArmed[s] = toggleArmed[s] && !toggleDown[s];
            buttonAArmed[s] = buttonAArmed[s] && !buttonADown[s];
        }

        if (!toggleDown[s]) {
            toggleArmed[s] = true;
        } else if (toggleArmed[s]) {
            toggleArmed[s] = false;
            if (!menuDone) {
                if (sceneState == SceneState::Title)
                    titleScreen.startSelected = !titleScreen.startSelected;
                else
                    resultScreen.continueSelected = !resultScreen.continueSelected;
                soundBank.play(SoundEffect::MenuMove);
            }
        }

        if (!buttonADown[s]) {
            buttonAArmed[s] = true;
        } else if (buttonAArmed[s]) {
            buttonAArmed[s] = false;
            if (menuDone)
                continue;
            const bool playOn = (sceneState == SceneState::Title && titleScreen.startSelected) ||
                                (sceneState == SceneState::Result && resultScreen.continueSelected);
            if (playOn) {
                soundBank.play(SoundEffect::MenuConfirm);
                gameFlow.newGame();
                sceneState = SceneState::Intro;
            } else {
                requestQuit();
            }
            menuDone = true;
        }
    }
    menuLatchesPending = false;
}
