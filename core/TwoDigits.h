#pragma once
#include <cstdint>

// Counts one up on a count shown as two digits, which stops at 99.
inline void countOnTwoDigits(int32_t& ones, int32_t& tens)
{
    if (tens == 9 && ones == 9)
        return;
    ones += 1;
    if (ones > 9) {
        ones = 0;
        tens += 1;
    }
}
