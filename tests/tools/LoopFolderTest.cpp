/*
 * Checks LoopFolder::fold, which makes a loop from a render by adding what sounds after the loop's
 * end onto its start. One test compares the folded samples, the other the renders that are refused
 * and the reason given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sounds/LoopFolder.h"

namespace {

constexpr int Rate = 100;  // frames a second, small enough to write out

// Stereo frames of one value each, left and right alike.
std::vector<float> frames(const std::vector<float>& values)
{
    std::vector<float> out;
    for (const float v : values)
        out.insert(out.end(), {v, v});
    return out;
}

TEST(LoopFolder, LaysWhatRingsOnPastTheEndOverTheStart)
{
    // The values are sums of powers of two, so adding them as floats is exact and the loops can be
    // compared with EXPECT_EQ.
    std::vector<float> render = frames({1, 2, 3, 4, 0.5f, 0.25f, 0.125f});
    const std::vector<float> silence = frames(std::vector<float>(2 * Rate, 0.0f));  // the tail dies away
    render.insert(render.end(), silence.begin(), silence.end());
    // With a loop of 4 frames, frames 5 to 7 land on frames 1 to 3: 1 + 0.5, 2 + 0.25, 3 + 0.125.
    const struct {
        const char* name;
        uint64_t loopFrames;
        std::vector<float> loop;
    } cases[] = {
        {"a tail shorter than the loop", 4, frames({1.5f, 2.25f, 3.125f, 4})},
        {"a tail longer than the loop, laid round again", 2, frames({1 + 3 + 0.5f + 0.125f, 2 + 4 + 0.25f})},
        {"the whole render for a loop", 7 + 2 * Rate, render},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> loop;
        std::string why;
        ASSERT_TRUE(LoopFolder::fold(render, c.loopFrames, Rate, loop, why)) << why;
        EXPECT_EQ(loop, c.loop);
    }
}

TEST(LoopFolder, RefusesARenderShorterThanTheLoopOrCutBeforeItsTailDies)
{
    const std::vector<float> sounding = frames(std::vector<float>(3 * Rate, 0.001f));
    std::vector<float> faded = sounding;
    // Twenty frames at this rate, a fifth of a second.
    const std::vector<float> silence = frames(std::vector<float>(Rate / 5, 0.00001f));  // -100 dB
    faded.insert(faded.end(), silence.begin(), silence.end());
    // faded.size() counts samples, two to a frame, so as a loop length it is twice what the render
    // holds.
    const struct {
        const char* name;
        std::vector<float> render;
        uint64_t loopFrames;
        const char* why;  // nullptr: folded
    } cases[] = {
        {"still sounding at its end", sounding, Rate, "tail"},
        {"faded below -80 dB for its last tenth of a second", faded, Rate, nullptr},
        {"shorter than the loop", faded, faded.size(), "shorter"},
        {"no loop", faded, 0, "shorter"},
        {"half a frame", std::vector<float>{0.0f}, 0, "shorter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> loop;
        std::string why;
        EXPECT_EQ(LoopFolder::fold(c.render, c.loopFrames, Rate, loop, why), c.why == nullptr);
        if (c.why != nullptr) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

}  // namespace
