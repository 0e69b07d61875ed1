#pragma once
#include <cstdint>

class StateHash;

// The game's own generator: state = state * 214013 + 2531011 (mod 2^32),
// value = bits 16..30, so every run with the same seed plays the same field.
class Random {
public:
    void seed(uint32_t value) { state_ = value; }
    // 0 <= value < n.
    int below(int n);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    uint32_t state_ = 1;
};

double degToRad(int degrees);
