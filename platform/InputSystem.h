#pragma once
#include <cstdint>

#include "platform/ButtonLatch.h"
#include "platform/InputState.h"
#include "platform/JoypadState.h"

// The game's view of its input devices: state buffers refreshed by the
// reads, and per-slot latches so that a held button acts once.
class InputSystem {
public:
    // Remembers in a state of its own.
    InputSystem() : InputSystem(own_) {}
    // Remembers in `state`, which the match's state holds.
    explicit InputSystem(InputState& state)
        : joyState(state.joyState), recordJoyState(state.recordJoyState), keyState(state.keyState),
          buttonA(state.buttonA), buttonB(state.buttonB), toggle(state.toggle),
          menuLatchesPending(state.menuLatchesPending)
    {}
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    // Opens the devices and arms every latch; false when input cannot start.
    bool init();
    int joypadsFound() const { return joypadsFound_; }
    bool readJoypad(int k);
    bool readJoypadForRecord(int k, int j);
    bool readKeyboard();
    void release();

private:
    InputState own_;

public:
    JoypadState (&joyState)[4];
    JoypadState (&recordJoyState)[4];
    uint8_t (&keyState)[256];
    ButtonLatch (&buttonA)[4];
    ButtonLatch (&buttonB)[4];
    ButtonLatch (&toggle)[4];
    bool& menuLatchesPending;

private:
    bool initialised_ = false;
    int joypadsFound_ = 0;
};

extern InputSystem inputSystem;
