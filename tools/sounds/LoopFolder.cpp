/*
 * Checks that a render is long enough and has died away, then adds it up modulo the loop's length.
 */
#include "sounds/LoopFolder.h"

#include <algorithm>
#include <cmath>

bool LoopFolder::fold(const std::vector<float>& render, uint64_t loopFrames, int rate, std::vector<float>& loop,
                      std::string& why)
{
    const uint64_t frames = render.size() / Channels;
    if (loopFrames == 0 || render.size() % Channels != 0 || frames < loopFrames) {
        why = "the render is shorter than one pass of the tune";
        return false;
    }
    // At 44100 Hz the tail is the last 4410 frames, and -80 dB allows a peak of 0.0001.
    const uint64_t tailFrames = std::min<uint64_t>(frames, static_cast<uint64_t>(TailSeconds * rate));
    float peak = 0.0f;
    for (size_t i = (frames - tailFrames) * Channels; i < render.size(); ++i)
        peak = std::max(peak, std::fabs(render[i]));
    if (peak > std::pow(10.0, SilentDb / 20.0)) {
        why = "the render stops before its tail has died away";
        return false;
    }
    // Whole frames, so left stays on left: with a period of 6 samples, sample 7 is added to sample
    // 1. Longer tails wrap repeatedly.
    const size_t period = loopFrames * Channels;
    loop.assign(period, 0.0f);
    for (size_t i = 0; i < render.size(); ++i)
        loop[i % period] += render[i];
    return true;
}
