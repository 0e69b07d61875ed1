/*
 * Checks how a player's picture is eased back after the match corrects his position. A correction
 * leaves a nudge, the offset from his true place to where he is drawn, and each step shrinks it
 * until it is zero. The tests build player lists from plain places, hand over the lists before and
 * after a correction, and read the nudges and the largest jump.
 */
#include "flow/PictureEasing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Place {
    double x;
    double y;
    bool inPlay = true;
};

// Ids count from 1 in the order of the places, and the nudges are looked up by id, so the first
// place belongs to nudge 1.
std::vector<Player> playersAt(const std::vector<Place>& places)
{
    std::vector<Player> players;
    for (std::size_t k = 0; k < places.size(); ++k) {
        Player p(static_cast<int32_t>(k + 1));
        p.x = places[k].x;
        p.y = places[k].y;
        p.inPlay = places[k].inPlay;
        players.push_back(p);
    }
    return players;
}

double away(const PictureEasing& easing, int32_t id)
{
    const PictureNudge& n = easing.nudges()[static_cast<std::size_t>(id)];
    return std::hypot(n.dx, n.dy);
}

// One player corrected from where he was seen to where the match has him,
// standing still from then on: how his picture comes back to him.
TEST(PictureEasing, ACorrectionIsDrawnFromWhereHeWasSeenAndEasedOutInSmallSteps)
{
    // The distance combines both axes: from (100, 100) to (88, 91) is 12 and 9, so 15 away.
    const struct {
        const char* what;
        Place seen;
        Place corrected;
        double firstAway;  // after the correction, before the first eased frame
        bool eased;
    } cases[] = {
        {"a far player's walk undone", {100, 80}, {80, 80}, 20.0, true},
        {"both ways at once", {100, 100}, {88, 91}, 15.0, true},
        {"less than a step", {100, 80}, {100.4, 80}, 0.4, true},
        {"farther than it draws him away: the rest is seen at once",
         {200, 80},
         {100, 80},
         PictureEasing::MostAwayPx,
         true},
        {"out of play after it", {100, 80}, {80, 80, false}, 0.0, false},
        {"come into play by it", {100, 80, false}, {80, 80}, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureEasing easing;
        const std::vector<Player> after = playersAt({c.corrected});
        easing.corrected(playersAt({c.seen}), after);
        EXPECT_NEAR(away(easing, 1), c.firstAway, 1e-4);
        const PictureNudge& n = easing.nudges()[1];
        // At the cap the nudge no longer reaches back to where he was seen, so this holds only for
        // shorter corrections.
        if (c.eased && c.firstAway < PictureEasing::MostAwayPx) {
            // Drawn where he was seen.
            EXPECT_NEAR(c.corrected.x + n.dx, c.seen.x, 1e-4);
            EXPECT_NEAR(c.corrected.y + n.dy, c.seen.y, 1e-4);
        }
        double last = away(easing, 1);
        int frames = 0;
        // The bound of 100 frames ends the loop even if the nudge never reached zero.
        while (away(easing, 1) > 0.0 && frames < 100) {
            const PictureNudge before = easing.nudges()[1];
            easing.step(after);
            const PictureNudge now = easing.nudges()[1];
            EXPECT_LE(std::hypot(now.dx - before.dx, now.dy - before.dy), PictureEasing::MaxStepPx + 1e-6);
            EXPECT_LT(away(easing, 1), last) << "every frame nearer";
            last = away(easing, 1);
            ++frames;
        }
        // Exactly zero, not merely close: the easing has to finish.
        EXPECT_EQ(away(easing, 1), 0.0) << "back where the match has him";
        EXPECT_LE(frames, 30);
        // What exceeds the cap is jumped at once. The largest jump is that part or the longest
        // eased step, whichever is greater: a correction of 0.4 has no such part and is done in
        // one step of 0.4.
        const double cut = std::max(0.0, std::hypot(c.seen.x - c.corrected.x, c.seen.y - c.corrected.y) -
                                             PictureEasing::MostAwayPx);
        EXPECT_NEAR(easing.largestJump(), c.eased ? std::max(cut, std::min(c.firstAway, PictureEasing::MaxStepPx)) : 0,
                    1e-4);
    }
}

TEST(PictureEasing, CorrectionsAddUpAndEachPlayerKeepsHisOwn)
{
    PictureEasing easing;
    // Player 1 is left with a nudge of 100 - 90 = 10; the next correction adds 90 - 100 = -10,
    // which makes 0.
    easing.corrected(playersAt({{100, 80}, {50, 50}}), playersAt({{90, 80}, {50, 50}}));
    // The next rewind puts him back where he was seen: nothing is left to ease.
    easing.corrected(playersAt({{90, 80}, {50, 50}}), playersAt({{100, 80}, {50, 50}}));
    EXPECT_NEAR(away(easing, 1), 0.0, 1e-4);
    EXPECT_EQ(away(easing, 2), 0.0);
    // Only player 2 moves, from 50 to 58, so his nudge is 8 long and player 1's stays at zero.
    easing.corrected(playersAt({{100, 80}, {50, 50}}), playersAt({{100, 80}, {50, 58}}));
    EXPECT_NEAR(away(easing, 2), 8.0, 1e-4);
    EXPECT_NEAR(away(easing, 1), 0.0, 1e-4);
    easing.reset();
    EXPECT_EQ(away(easing, 2), 0.0);
    EXPECT_EQ(easing.largestJump(), 0.0);
}

}  // namespace
