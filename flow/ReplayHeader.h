#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/GameOptions.h"

// What a replay needs to start the game as it was: the options and the dice.
// The file: this header, then one record a frame (its length and what its
// inputs changed) and, once a second of play, the state's digest.
struct ReplayHeader {
    static constexpr char Magic[17] = "BLASTPIT REPLAY\n";
    static constexpr uint16_t FormatVersion = 4;

    std::string gameVersion;
    uint8_t totalPlayers = 0;
    uint8_t joypadCount = 0;
    uint8_t keyboardPlayers = 0;
    uint8_t computerPlayers = 0;
    uint32_t gameSeed = 0;
    std::array<uint32_t, 4> cpuSeeds{};
    uint32_t startTick = 0;
    // The volumes, the wins that take the cup, the screen, the key sets and
    // the computer players' strength.
    GameOptions options;
};

// The tags of the records after the header. A frame's tag lacks the Digest
// bit: its bits say what follows (the pads that changed, the keys, the
// length, the joypads plugged in).
namespace replay_tag {
constexpr uint8_t PadChanged = 0x01;  // << pad index, four pads
constexpr uint8_t KeysChanged = 0x10;
constexpr uint8_t LengthChanged = 0x20;
constexpr uint8_t Digest = 0x40;
constexpr uint8_t End = 0x41;
// The count of joypads the frame was read with changed: a pad was plugged in.
constexpr uint8_t JoypadsChanged = 0x80;
constexpr uint8_t FrameBits = PadChanged * 0x0F | KeysChanged | LengthChanged | JoypadsChanged;
}  // namespace replay_tag
