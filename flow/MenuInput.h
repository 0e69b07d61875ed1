#pragma once
#include <array>
#include <cstdint>

#include "platform/KeyCodes.h"

class InputSystem;
struct InputState;
struct Seating;

// What the people did to the menus in one frame, slot by slot in seat order,
// so that a menu can take the presses in the order they came: each slot's
// move comes before its confirm, and once something has been confirmed the
// later presses of the frame are taken up without acting.
struct MenuPresses {
    struct Slot {
        int32_t vertical = 0;    // -1 up, +1 down, in the frame it is pushed
        int32_t horizontal = 0;  // -1 left, +1 right
        bool confirm = false;    // the first button, or the bomb key
        bool back = false;       // the second button, or the trigger key
        bool start = false;      // a pad's Start
    };
    std::array<Slot, 4> slots{};
    // Escape, and the window's return from elsewhere.
    bool escape = false;
    bool windowBack = false;
};

// Reads every person's pad or keys for the menus: a stick's or a key's push
// moves once until let go; a press held over from play waits for its release.
MenuPresses readMenuInput(InputSystem& devices, InputState& inputs, const Seating& seating,
                          const std::array<KeySet, 2>& keys);

// In play, only what pauses is read: Escape, a person's Start, the window's
// return. The players' own buttons are left to the match.
bool readPauseKeys(InputSystem& devices, InputState& inputs, const Seating& seating);

// F11 pressed in this frame, whatever the screen (the window reports
// Alt+Return as F11).
bool readScreenSwitch(InputSystem& devices, InputState& inputs);

// The cursor of a menu of `entries` lines, moved by the presses up to the
// first confirm; wraps at the ends. Returns the entry confirmed, or -1.
int32_t moveMenuCursor(const MenuPresses& presses, int32_t entries, int32_t& cursor, bool& moved);
