#pragma once
#include <cstdint>

// The game's own generator: state = state * 214013 + 2531011 (mod 2^32),
// value = bits 16..30, so every run with the same seed plays the same field.
void seedRandom(uint32_t seed);
int randomBelow(int n);
double degToRad(int degrees);
