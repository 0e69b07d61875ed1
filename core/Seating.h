#pragma once
#include <cstdint>

// Who plays a session: how many take part, how many of them on joypads and
// on key sets, and how many the computer steers (in the slots after the
// people). Fixed when it starts, but for a joypad plugged in later, which
// the title seats for the next match.
struct Seating {
    static constexpr int32_t Slots = 4;

    int32_t totalPlayers = 0;     // 2..4
    int32_t joypadCount = 0;      // 0..4
    int32_t keyboardPlayers = 0;  // 0..2
    int32_t computerPlayers = 0;  // 0..4: four make a match to watch

    // A slot that a computer player steers.
    bool computerSlot(int32_t slot) const { return slot >= totalPlayers - computerPlayers && slot < totalPlayers; }

    // One more joypad player, in the slot after the other joypads' (the key
    // sets and the computer players move one on): in a free slot, or, with
    // all four taken, in a computer player's. False when four people play.
    bool seatJoypad()
    {
        if (totalPlayers < Slots)
            ++totalPlayers;
        else if (computerPlayers > 0)
            --computerPlayers;
        else
            return false;
        ++joypadCount;
        return true;
    }
};
