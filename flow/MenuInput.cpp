#include "flow/MenuInput.h"

#include "core/FrameSounds.h"
#include "core/Seating.h"
#include "platform/InputState.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/SoundEffectId.h"

MenuChoice updateMenuInput(InputSystem& devices, InputState& in, const Seating& seating, bool& firstSelected,
                           FrameSounds& sounds)
{
    // Once a confirm has chosen, the later players' presses in the same frame
    // are taken up without acting: a second confirm would otherwise find the
    // intro scene and end the program.
    MenuChoice choice = MenuChoice::None;
    for (int s = 0; s < seating.totalPlayers && s < 4; ++s) {
        if (seating.computerSlot(s))
            continue;
        if (s < seating.joypadCount) {
            if (devices.readJoypad(s, in.joyState[s])) {
                const JoypadState& pad = in.joyState[s];
                in.toggle[s].down = pad.y <= -1000 || pad.y >= 1000;
                in.buttonA[s].down = isDown(pad.buttons[0]);
            }
        } else {
            const int keyboardPlayer = s - seating.joypadCount + 1;
            if ((keyboardPlayer == 1 || keyboardPlayer == 2) && devices.readKeyboard(in.keyState)) {
                const KeySet& keys = keySets[keyboardPlayer - 1];
                in.toggle[s].down = isDown(in.keyState[keys.up]) || isDown(in.keyState[keys.down]);
                in.buttonA[s].down = isDown(in.keyState[keys.bomb]);
            }
        }

        // Held over from the match, the menu never saw it pressed.
        if (in.menuLatchesPending) {
            in.toggle[s].takeHeldAsUsed();
            in.buttonA[s].takeHeldAsUsed();
        }

        if (in.toggle[s].pressedNow() && choice == MenuChoice::None) {
            firstSelected = !firstSelected;
            sounds.effect(SoundEffect::MenuMove);
        }

        if (in.buttonA[s].pressedNow()) {
            if (choice != MenuChoice::None)
                continue;
            if (firstSelected) {
                sounds.effect(SoundEffect::MenuConfirm);
                choice = MenuChoice::Play;
            } else {
                choice = MenuChoice::Quit;
            }
        }
    }
    in.menuLatchesPending = false;
    return choice;
}
