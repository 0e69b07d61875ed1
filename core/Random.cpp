/*
 * Steps the state once per draw and scales its 15-bit value to the range: 16384 with n = 10 gives
 * 5.
 */
#include "core/Random.h"

#include "core/StateHash.h"

int Random::below(int n)
{
    state_ = state_ * 214013u + 2531011u;
    const int32_t r = static_cast<int32_t>((state_ >> 16) & 0x7FFF);
    return static_cast<int>((static_cast<int64_t>(r) * n) / 32768);
}

double degToRad(int degrees) { return degrees * 0.01745328888888889; }

void Random::hashInto(StateHash& h) const { h.add(state_); }
