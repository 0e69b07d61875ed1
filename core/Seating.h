#pragma once
#include <cstdint>

// Who plays a session, fixed when it starts: how many take part, how many
// of them on joypads and on key sets, and how many the computer steers (in
// the slots after the people).
struct Seating {
    int32_t totalPlayers = 0;     // 2..4
    int32_t joypadCount = 0;      // 0..4
    int32_t keyboardPlayers = 0;  // 0..2
    int32_t computerPlayers = 0;  // 0..4: four make a match to watch

    // A slot that a computer player steers.
    bool computerSlot(int32_t slot) const { return slot >= totalPlayers - computerPlayers && slot < totalPlayers; }
};
