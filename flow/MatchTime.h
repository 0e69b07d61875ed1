#pragma once
#include <cstdint>

class StateHash;

// The game's own clock, which every timer of the match reads. It follows the
// frames' ticks while the game runs and stands still while it is paused, so
// that no fuse, blast, ghost or clock moves on across a pause.
class MatchTime {
public:
    // The frame's tick; the game's time moves on by the frame's length
    // unless the game is paused.
    void advance(uint32_t tick, bool running)
    {
        if (started_ && running)
            now_ += tick - lastTick_;
        if (!started_)
            now_ = tick;
        started_ = true;
        lastTick_ = tick;
    }
    uint32_t now() const { return now_; }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    uint32_t now_ = 0;
    uint32_t lastTick_ = 0;
    bool started_ = false;
};
