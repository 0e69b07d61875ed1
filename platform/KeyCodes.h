#pragma once
#include <cstdint>

// Indexes into the 256-byte keyboard table; bit 7 set means the key is down.
namespace KeyCode {
constexpr uint8_t Escape = 0x01;
constexpr uint8_t W = 0x11;
constexpr uint8_t R = 0x13;
constexpr uint8_t I = 0x17;
constexpr uint8_t P = 0x19;
constexpr uint8_t A = 0x1E;
constexpr uint8_t S = 0x1F;
constexpr uint8_t D = 0x20;
constexpr uint8_t F = 0x21;
constexpr uint8_t J = 0x24;
constexpr uint8_t K = 0x25;
constexpr uint8_t L = 0x26;
constexpr uint8_t Semicolon = 0x27;
constexpr uint8_t F11 = 0x57;
// No key has it: the loop sets it for the first frame after the window had lost the focus.
constexpr uint8_t WindowBack = 0xFF;
}  // namespace KeyCode

// The Start button of a game controller, as SDL numbers its buttons.
constexpr int StartButton = 6;
// No pad has it: held, the computer plays the slot, as it does for one who
// has left a match online.
constexpr int ComputerButton = 31;

constexpr uint8_t KeyDown = 0x80;

// A key or joypad button byte that reads as held.
constexpr bool isDown(uint8_t state) { return (state & KeyDown) != 0; }

// The keys of keyboard players 1 and 2, by key set - 1.
struct KeySet {
    uint8_t up, left, down, right, bomb, detonate;
    bool operator==(const KeySet&) const = default;
};

constexpr KeySet keySets[2] = {
    {KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::R, KeyCode::F},
    {KeyCode::I, KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::P, KeyCode::Semicolon},
};
