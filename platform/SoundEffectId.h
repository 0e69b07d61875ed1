#pragma once

// Index into the SoundBank; "se/SE01.wav" is 0.
using SoundEffectId = int;
constexpr int SoundEffectCount = 16;
