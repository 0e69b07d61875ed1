#include "core/Random.h"

namespace {
uint32_t generatorState = 1;
}

void seedRandom(uint32_t seed) { generatorState = seed; }

int randomBelow(int n)
{
    generatorState = generatorState * 214013u + 2531011u;
    const int32_t r = static_cast<int32_t>((generatorState >> 16) & 0x7FFF);
    return static_cast<int>((static_cast<int64_t>(r) * n) / 32768);
}

double degToRad(int degrees) { return degrees * 0.01745328888888889; }
