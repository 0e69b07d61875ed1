/*
 * Pins down the random sequence, its scaling to a range, the degree conversion and the spacing of
 * frames. The random tests share one generator, so each seeds it before drawing and does not
 * depend on the tests before it. The pacing tests run on a manual clock that moves only when told
 * to, which makes exact millisecond counts possible.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Random.h"
#include "flow/FramePacer.h"
#include "platform/Clock.h"

namespace {

Random dice;
void seedRandom(uint32_t seed) { dice.seed(seed); }
int randomBelow(int n) { return dice.below(n); }

}  // namespace

TEST(RandomBelow, FollowsTheClassicGeneratorSequence)
{
    // The first values of the classic seeded generator for seed 1.
    seedRandom(1);
    // A range of 32768 cancels the division by 32768, so the generator's raw values show through
    // unscaled.
    const std::vector<int> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(randomBelow(32768), value);
}

TEST(RandomBelow, ScalesByMultiplyingThenDividingBy32768)
{
    // The generator's first values for seed 1 are 41, 18467, 6334, 26500:
    // each scaled as (r * n) / 32768, truncated.
    struct Case {
        int n;
        std::vector<int> expected;
    };
    // For n = 17 the second draw is 18467 * 17 / 32768 = 9.58, cut to 9, and the fourth is 26500 *
    // 17 / 32768 = 13.7, cut to 13.
    const Case cases[] = {
        {17, {0, 9, 3, 13}},
        {11, {0, 6, 2, 8}},
        {3, {0, 1, 0, 2}},
        {1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        seedRandom(1);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(randomBelow(c.n), c.expected[i]) << "n = " << c.n << ", draw " << i;
    }
}

TEST(RandomBelow, TheLargestValueStaysBelowN)
{
    // This seed makes the first value 32767, the generator's largest.
    for (int n : {2, 5, 17, 1000}) {
        seedRandom(4028364353u);
        EXPECT_EQ(randomBelow(n), n - 1) << "n = " << n;
    }
}

TEST(RandomBelow, ScalesIntoItsRangeAndNeverReachesIt)
{
    seedRandom(12345);
    // With the last two ranges the product of value and n can pass what a signed 32-bit int holds,
    // so a narrow multiplication would show up here as a wrong result.
    for (int n : {1, 2, 3, 11, 17, 23, 32768, 100000, 1 << 20}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = randomBelow(n);
            ASSERT_GE(value, 0) << "n = " << n;
            ASSERT_LT(value, n) << "n = " << n;
            if (n == 1) {
                ASSERT_EQ(value, 0);
            }
        }
    }
}

TEST(RandomBelow, SameSeedSameField)
{
    seedRandom(777);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(randomBelow(17));
    seedRandom(777);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(randomBelow(17), first[i]);
}

TEST(DegToRad, UsesTheGameConstant)
{
    // The constant departs from pi / 180 in the eighth decimal place, far more than this
    // comparison allows, so a more exact pi would fail.
    EXPECT_DOUBLE_EQ(degToRad(180), 180 * 0.01745328888888889);
    EXPECT_DOUBLE_EQ(degToRad(-90), -90 * 0.01745328888888889);
    EXPECT_DOUBLE_EQ(degToRad(0), 0.0);
}

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override { Clock::useManualTime(0xFFFFFF00u); }  // close to the wrap
    // The manual time is set on Clock itself, not on the fixture, so it has to be handed back or
    // later tests would run on a stopped clock.
    void TearDown() override { Clock::useSystemTime(); }
};

TEST_F(FramePacing, FramesStartAtLeastEightMillisecondsApart)
{
    FramePacer pacer;
    std::vector<uint32_t> frameStarts;
    // Frames whose own work takes 0 to 12 ms.
    for (uint32_t work : {0u, 1u, 3u, 7u, 8u, 12u, 0u, 5u, 2u, 0u, 0u, 9u}) {
        pacer.paceFrame();
        frameStarts.push_back(Clock::tick());
        Clock::advance(work);
    }
    // The pacer adds only what the work left over: 3 ms of work is followed by 5 ms of waiting,
    // while 12 ms of work needs none.
    for (size_t i = 1; i < frameStarts.size(); ++i)
        EXPECT_GE(ticksBetween(frameStarts[i - 1], frameStarts[i]), 8) << "frame " << i;
}

TEST_F(FramePacing, AnIdleFrameWaitsExactlyTheMinimum)
{
    FramePacer pacer;
    pacer.paceFrame();
    const uint32_t first = Clock::tick();
    pacer.paceFrame();
    EXPECT_EQ(ticksBetween(first, Clock::tick()), 8);
    Clock::advance(30);  // a slow frame is not followed by a short one to catch up
    const uint32_t late = Clock::tick();
    // 30 ms have passed since the last frame, more than the minimum, so this call returns without
    // moving the clock. The next frame is then measured from here.
    pacer.paceFrame();
    EXPECT_EQ(Clock::tick(), late);
    pacer.paceFrame();
    EXPECT_EQ(ticksBetween(late, Clock::tick()), 8);
}
