/*
 * Turns pads and keys into one-frame presses for the menus, the pause and the screen switch. The
 * readers refresh the held state in InputState, then ask its latches whether that is a new press,
 * so the latches carry the memory from frame to frame. readMenuInput gathers the seats' presses in
 * slot order, and moveMenuCursor plays them back on a cursor in that order.
 */
#include "flow/MenuInput.h"

#include "core/Seating.h"
#include "platform/InputState.h"
#include "platform/InputSystem.h"

namespace {

constexpr int32_t FullDeflection = 1000;

// Negative wins when both are held, so up with down reads as up.
int32_t axisOf(bool negative, bool positive) { return negative ? -1 : positive ? 1 : 0; }

}  // namespace

MenuPresses readMenuInput(InputSystem& devices, InputState& in, const Seating& seating,
                          const std::array<KeySet, 2>& keys)
{
    MenuPresses presses;
    // Escape and the window's return count whoever is seated, read once.
    const bool keyboardRead = devices.readKeyboard(in.keyState);
    // When the read fails, both latches keep the down state of the last frame.
    if (keyboardRead) {
        in.escape.down = isDown(in.keyState[KeyCode::Escape]);
        in.windowBack.down = isDown(in.keyState[KeyCode::WindowBack]);
    }
    // With the computer in every seat, whoever watches has the menus on the
    // first key set.
    const bool watching = seating.totalPlayers > 0 && seating.computerPlayers >= seating.totalPlayers;
    for (int s = 0; s < seating.totalPlayers && s < 4; ++s) {
        // Computer seats are skipped, leaving their slots at the defaults, which mean no press; a
        // watcher uses seat 0.
        if (seating.computerSlot(s) && !(watching && s == 0))
            continue;
        int32_t vertical = 0;
        int32_t horizontal = 0;
        if (s < seating.joypadCount) {
            if (devices.readJoypad(s, in.joyState[s])) {
                const JoypadState& pad = in.joyState[s];
                vertical = axisOf(pad.y <= -FullDeflection, pad.y >= FullDeflection);
                horizontal = axisOf(pad.x <= -FullDeflection, pad.x >= FullDeflection);
                in.toggle[s].down = vertical != 0;
                in.sideways[s].down = horizontal != 0;
                in.buttonA[s].down = isDown(pad.buttons[0]);
                in.buttonB[s].down = isDown(pad.buttons[1]);
                in.start[s].down = isDown(pad.buttons[StartButton]);
            }
        } else {
            // Keyboard people sit after the pads: with one joypad, slot 1 is keyboard player 1 on
            // keys[0] and slot 2 is player 2 on keys[1]. A third has no key set.
            const int keyboardPlayer = s - seating.joypadCount + 1;
            if ((keyboardPlayer == 1 || keyboardPlayer == 2) && keyboardRead) {
                const KeySet& set = keys[static_cast<std::size_t>(keyboardPlayer - 1)];
                vertical = axisOf(isDown(in.keyState[set.up]), isDown(in.keyState[set.down]));
                horizontal = axisOf(isDown(in.keyState[set.left]), isDown(in.keyState[set.right]));
                in.toggle[s].down = vertical != 0;
                in.sideways[s].down = horizontal != 0;
                in.buttonA[s].down = isDown(in.keyState[set.bomb]);
                in.buttonB[s].down = isDown(in.keyState[set.detonate]);
            }
        }

        // Held over from the match, the menu never saw it pressed.
        if (in.menuLatchesPending) {
            for (ButtonLatch* latch : {&in.toggle[s], &in.sideways[s], &in.buttonA[s], &in.buttonB[s], &in.start[s]})
                latch->takeHeldAsUsed();
        }
        MenuPresses::Slot& slot = presses.slots[static_cast<std::size_t>(s)];
        // The latch watches whether the axis is pushed at all, not which way, so swinging from up
        // to down without a centred frame gives no second move.
        slot.vertical = in.toggle[s].pressedNow() ? (vertical < 0 ? -1 : 1) : 0;
        slot.horizontal = in.sideways[s].pressedNow() ? (horizontal < 0 ? -1 : 1) : 0;
        slot.confirm = in.buttonA[s].pressedNow();
        slot.back = in.buttonB[s].pressedNow();
        slot.start = in.start[s].pressedNow();
    }
    if (in.menuLatchesPending) {
        in.escape.takeHeldAsUsed();
        in.windowBack.takeHeldAsUsed();
    }
    presses.escape = in.escape.pressedNow();
    presses.windowBack = in.windowBack.pressedNow();
    in.menuLatchesPending = false;
    return presses;
}

bool readPauseKeys(InputSystem& devices, InputState& in, const Seating& seating)
{
    if (devices.readKeyboard(in.keyState)) {
        in.escape.down = isDown(in.keyState[KeyCode::Escape]);
        in.windowBack.down = isDown(in.keyState[KeyCode::WindowBack]);
    }
    bool asked = false;
    for (int s = 0; s < seating.joypadCount && s < seating.totalPlayers && s < 4; ++s) {
        if (seating.computerSlot(s))
            continue;
        // Read into a local, so in.joyState, which the digest covers, stays as it was.
        JoypadState pad;
        if (devices.readJoypad(s, pad))
            in.start[s].down = isDown(pad.buttons[StartButton]);
        // pressedNow stands before the ||, so it runs for each seat even once another has asked.
        asked = in.start[s].pressedNow() || asked;
    }
    // Both latches run every frame, so that neither keeps a press for later.
    const bool escape = in.escape.pressedNow();
    const bool back = in.windowBack.pressedNow();
    return asked || escape || back;
}

bool readScreenSwitch(InputSystem& devices, InputState& in)
{
    if (devices.readKeyboard(in.keyState))
        in.screenSwitch.down = isDown(in.keyState[KeyCode::F11]);
    return in.screenSwitch.pressedNow();
}

int32_t moveMenuCursor(const MenuPresses& presses, int32_t entries, int32_t& cursor, bool& moved)
{
    moved = false;
    for (const MenuPresses::Slot& slot : presses.slots) {
        if (slot.vertical != 0) {
            // Adding entries keeps the sum from going negative: with 8 entries, up from 0 gives (0
            // - 1 + 8) % 8 = 7. An entries of 0 would divide by zero.
            cursor = (cursor + slot.vertical + entries) % entries;
            moved = true;
        }
        if (slot.confirm)
            return cursor;
    }
    return -1;
}
