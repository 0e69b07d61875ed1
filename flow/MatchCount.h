#pragma once
#include <cstdint>

#include "core/TwoDigits.h"

class StateHash;

// The number of the match being played, on two digits as the intro shows it.
class MatchCount {
public:
    void countMatch() { countOnTwoDigits(ones_, tens_); }
    int32_t ones() const { return ones_; }
    int32_t tens() const { return tens_; }
    // Puts the count where a saved game had it.
    void restore(int32_t ones, int32_t tens)
    {
        ones_ = ones;
        tens_ = tens;
    }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    int32_t ones_ = 0;
    int32_t tens_ = 0;
};
