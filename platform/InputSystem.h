#pragma once
#include <cstdint>

#include "platform/ButtonLatch.h"
#include "platform/JoypadState.h"

// The game's view of its input devices: state buffers refreshed by the
// reads, and per-slot latches so that a held button acts once.
class InputSystem {
public:
    ~InputSystem();

    // Opens the devices and arms every latch; false when input cannot start.
    bool init();
    int joypadsFound() const { return joypadsFound_; }
    bool readJoypad(int k);
    bool readJoypadForRecord(int k, int j);
    bool readKeyboard();
    void release();

    JoypadState joyState[4];
    JoypadState recordJoyState[4];
    uint8_t keyState[256] = {};

    // By player slot: the first and second button, and the menu's up-or-down toggle.
    ButtonLatch buttonA[4];
    ButtonLatch buttonB[4];
    ButtonLatch toggle[4];
    // Set by the match: the next menu frame takes what is still held as already used.
    bool menuLatchesPending = false;

private:
    bool initialised_ = false;
    int joypadsFound_ = 0;
};

extern InputSystem inputSystem;
