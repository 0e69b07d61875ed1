#pragma once
#include <cstdint>

#include "platform/JoypadState.h"
#include "platform/KeyCodes.h"

// One person's commands in one frame, a bit each: what machines playing
// together send one another. Whatever the person holds (a joypad or a key
// set), the others play it as a joypad pushed to the end of its travel.
struct PadCommand {
    static constexpr uint8_t Up = 0x01;
    static constexpr uint8_t Down = 0x02;
    static constexpr uint8_t Left = 0x04;
    static constexpr uint8_t Right = 0x08;
    static constexpr uint8_t Bomb = 0x10;
    static constexpr uint8_t Detonate = 0x20;
    static constexpr uint8_t Start = 0x40;
    // All that goes between machines.
    static constexpr uint8_t All = 0x7F;
    // Never sent: the slot of one who left, handed to the computer.
    static constexpr uint8_t Computer = 0x80;

    uint8_t bits = 0;

    bool operator==(const PadCommand&) const = default;
    bool has(uint8_t bit) const { return (bits & bit) != 0; }

    // As the game reads a pad: only a stick at the end of its travel walks.
    static PadCommand fromJoypad(const JoypadState& pad);
    static PadCommand fromKeys(const uint8_t (&keys)[256], const KeySet& set);
    JoypadState asJoypad() const;
};
