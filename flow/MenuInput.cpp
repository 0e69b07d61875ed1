#include "flow/MenuInput.h"
#include "core/FrameSounds.h"

#include "core/ProgramValues.h"
#include "flow/GameFlow.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/TitleScreen.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/SoundEffectId.h"

void updateMenuInput(InputSystem& input)
{
    // Once a confirm has started a match or quit, the later players' presses
    // in the same frame are taken up without acting: a second confirm would
    // otherwise find the intro scene and end the program.
    bool menuDone = false;
    for (int s = 0; s < totalPlayers && s < 4; ++s) {
        if (computerSlot(s))
            continue;
        if (s < joypadCount) {
            if (input.readJoypad(s)) {
                const JoypadState& pad = input.joyState[s];
                input.toggle[s].down = pad.y <= -1000 || pad.y >= 1000;
                input.buttonA[s].down = isDown(pad.buttons[0]);
            }
        } else {
            const int keyboardPlayer = s - joypadCount + 1;
            if ((keyboardPlayer == 1 || keyboardPlayer == 2) && input.readKeyboard()) {
                const KeySet& keys = keySets[keyboardPlayer - 1];
                input.toggle[s].down = isDown(input.keyState[keys.up]) || isDown(input.keyState[keys.down]);
                input.buttonA[s].down = isDown(input.keyState[keys.bomb]);
            }
        }

        // Held over from the match, the menu never saw it pressed.
        if (input.menuLatchesPending) {
            input.toggle[s].takeHeldAsUsed();
            input.buttonA[s].takeHeldAsUsed();
        }

        if (input.toggle[s].pressedNow() && !menuDone) {
            if (scene.is(SceneState::Title))
                titleScreen.startSelected = !titleScreen.startSelected;
            else
                resultScreen.continueSelected = !resultScreen.continueSelected;
            frameSounds.effect(SoundEffect::MenuMove);
        }

        if (input.buttonA[s].pressedNow()) {
            if (menuDone)
                continue;
            const bool playOn = (scene.is(SceneState::Title) && titleScreen.startSelected) ||
                                (scene.is(SceneState::Result) && resultScreen.continueSelected);
            if (playOn) {
                frameSounds.effect(SoundEffect::MenuConfirm);
                gameFlow.newGame();
                scene.change(SceneState::Intro);
            } else {
                requestQuit();
            }
            menuDone = true;
        }
    }
    input.menuLatchesPending = false;
}
