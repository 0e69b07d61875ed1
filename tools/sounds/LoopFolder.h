#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Turns a render of a tune that rings on past its last bar line into one
// pass of its loop: whatever still sounds past the end is laid back over the
// start, as it carries on into the next round when the tune is played round
// and round, so the recording joins without a seam.
class LoopFolder {
public:
    static constexpr int Channels = 2;
    // The render must have died away below this by its end: a tail cut off
    // would be heard as a click at every join.
    static constexpr double SilentDb = -80.0;
    static constexpr double TailSeconds = 0.1;

    // render: interleaved stereo samples from the tune's first bar line on.
    static bool fold(const std::vector<float>& render, uint64_t loopFrames, int rate, std::vector<float>& loop,
                     std::string& why);
};
