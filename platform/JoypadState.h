#pragma once
#include <cstdint>

// The part of a joypad's state the game reads: axes in -1000..1000, and
// buttons with bit 7 set while down (0 is the south face button, 1 the east).
struct JoypadState {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t buttons[32] = {};
};
