#pragma once
#include <cstdint>

#include "platform/JoypadState.h"

// The game's view of its input devices. What the reads bring is kept by the
// caller (a match keeps it in its state), so that the devices hold nothing a
// saved match would miss.
class InputSystem {
public:
    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    // Opens the devices; false when input cannot start.
    bool init();
    int joypadsFound() const { return joypadsFound_; }
    // The joypad slots filled now, pads plugged in since the start counted:
    // during a frame, the count its inputs were read with.
    int joypadSlots() const;
    // False when the device gives nothing this frame: what was read before stands.
    bool readJoypad(int k, JoypadState& into);
    bool readKeyboard(uint8_t (&into)[256]);
    void release();

private:
    bool initialised_ = false;
    int joypadsFound_ = 0;
};

extern InputSystem inputSystem;
