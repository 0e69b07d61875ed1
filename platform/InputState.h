#pragma once
#include <cstdint>

#include "platform/ButtonLatch.h"
#include "platform/JoypadState.h"

// What the input system remembers from frame to frame: the last reads and
// the latches. It is part of the match's state, so that a match saved and
// restored remembers what was held.
struct InputState {
    JoypadState joyState[4];
    JoypadState recordJoyState[4];
    uint8_t keyState[256] = {};

    // By player slot: the first and second button, and the menu's up-or-down toggle.
    ButtonLatch buttonA[4];
    ButtonLatch buttonB[4];
    ButtonLatch toggle[4];
    // By player slot: the menus' left-or-right, and a pad's Start.
    ButtonLatch sideways[4];
    ButtonLatch start[4];
    // Escape, whoever presses it; and the window's return after it lost the
    // focus, which the loop reports as a key of its own.
    ButtonLatch escape;
    ButtonLatch windowBack;
    // F11, or Alt with Return: full screen or window, at any time.
    ButtonLatch screenSwitch;
    // Set by the match: the next menu frame takes what is still held as already used.
    bool menuLatchesPending = false;
};
