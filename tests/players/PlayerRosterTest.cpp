/*
 * Checks the roster over whole matches: start places, the credit for wins, falling, ghosts, the
 * winner's pose and the blinking of invincible players. Tests start a match, jump to a scene state
 * with scene.restore, mark players as dying by hand and then compare both the roster's fields and
 * the drawn pixels. frame() moves the clock on and then runs a frame, while runFrame() runs one at
 * the tick already set, which is how exact time limits are tested. A player's id is his slot plus
 * one, but winner() returns the slot.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <array>
#include <cmath>

#include "core/PictureNudges.h"
#include "platform/Clock.h"

namespace game_test {
namespace {

class PlayerRosterTest : public GameTest {
protected:
    void startMatch(int players)
    {
        // Must be set before the new game starts, since the roster is set up for this many
        // players.
        totalPlayers = players;
        startNewGameFromTitle();
    }

    // Is player p's current image drawn at his position in this frame?
    bool drawnAt(const Player& p) const
    {
        // Sprites land on the nearest whole pixel.
        const int px = static_cast<int>(std::floor(p.x + 0.5)), py = static_cast<int>(std::floor(p.y + 0.5));
        // Compares two opposite corners of the 16 by 24 sprite, which tells both its place and its
        // picture. For column 4 of row 0 these are texels (64, 0) and (79, 23). A player who isn't
        // drawn at all gives false too.
        return pixel(px, py) == texel(TextureId::Man, 16 * p.frame, 24 * p.frameRow) &&
               pixel(px + 15, py + 23) == texel(TextureId::Man, 16 * p.frame + 15, 24 * p.frameRow + 23);
    }
};

TEST_F(PlayerRosterTest, FirstSetUpPlacesPlayersInTheirCorners)
{
    struct Start {
        double x, y;
        int baseFrame;
    };
    // In slot order: top left, bottom right, top right, bottom left. The far corner is 16 columns
    // and 10 rows away: 24 + 16 * 16 = 280 and 40 + 10 * 16 = 200. Base frames are three columns
    // apart.
    const Start starts[] = {{24, 40, 0}, {280, 200, 3}, {280, 40, 6}, {24, 200, 9}};
    startMatch(4);
    ASSERT_EQ(playerRoster.players.size(), 4u);
    EXPECT_EQ(playerRoster.playersIn(), 4);
    // -1 means undecided, which is not the same as NoWinner, a match that ended without one.
    EXPECT_EQ(playerRoster.winner(), -1);
    for (int i = 0; i < 4; ++i) {
        const Player& p = playerRoster.players[static_cast<size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.id, i + 1);
        EXPECT_EQ(p.x, starts[i].x);
        EXPECT_EQ(p.y, starts[i].y);
        EXPECT_EQ(p.baseFrame, starts[i].baseFrame);
        EXPECT_EQ(p.frame, starts[i].baseFrame + 1);
        EXPECT_TRUE(p.inPlay);
        EXPECT_TRUE(playerRoster.ghostPending[static_cast<size_t>(i)]);
    }

    scene.restore(SceneState::Ready);
    frame();
    for (const Player& p : playerRoster.players)
        EXPECT_TRUE(drawnAt(p)) << p.id;
}

// An online correction eases out in the picture alone: the nudged player is
// drawn off his place by the nudge, the others on theirs, and the match keeps
// every position.
TEST_F(PlayerRosterTest, ANudgedPlayerIsDrawnOffHisPlaceAndStaysWhereHeIs)
{
    startMatch(2);
    scene.restore(SceneState::Ready);
    frame();
    const double x = playerRoster.players[0].x;
    const double y = playerRoster.players[0].y;
    // Nudges are indexed by player id, so entry 1 belongs to players[0].
    pictureNudges[1] = PictureNudge{3.0f, -2.0f};
    frame();
    // The nudges outlive the frame, so they are cleared here for the last frame of this test and
    // for the tests after it.
    pictureNudges = PictureNudges{};
    const Player& p = playerRoster.players[0];
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_FALSE(drawnAt(p));
    // From the start corner (24, 40) the picture must move to (27, 38).
    const int px = static_cast<int>(std::floor(x + 0.5)) + 3, py = static_cast<int>(std::floor(y + 0.5)) - 2;
    EXPECT_EQ(pixel(px, py), texel(TextureId::Man, 16 * p.frame, 24 * p.frameRow));
    EXPECT_EQ(pixel(px + 15, py + 23), texel(TextureId::Man, 16 * p.frame + 15, 24 * p.frameRow + 23));
    EXPECT_TRUE(drawnAt(playerRoster.players[1]));
    frame();
    EXPECT_TRUE(drawnAt(p)) << "back on his place once the nudge is gone";
}

TEST_F(PlayerRosterTest, LaterSetUpCreditsOnlyThePreviousWinnerAndResetsTheRest)
{
    struct Case {
        int winner;
        int credited;  // -1: nobody
    };
    // The winner is a slot, so 0 credits the first player. Slot 3 doesn't exist among three
    // players and, like -1 and NoWinner, credits nobody.
    const Case cases[] = {{1, 1}, {0, 0}, {PlayerRoster::NoWinner, -1}, {-1, -1}, {2, 2}, {3, -1}};
    startMatch(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winner);
        int before[3];
        // Wins carry over from case to case, so each one is checked as a difference. No slot wins
        // twice here, so the ones digit can't roll over.
        for (int i = 0; i < 3; ++i)
            before[i] = playerRoster.players[static_cast<size_t>(i)].winsOnes;
        // This reference is read again after resetForMatch, so the reset has to reuse the players
        // in place.
        Player& p0 = playerRoster.players[0];
        p0.x = 100.5;
        p0.bombCapacity = 4;
        p0.inPlay = false;
        p0.isWinner = true;
        playerRoster.addGhost(1, 100, 40);
        // Sets the outcome as if a match had ended that way, without playing one.
        playerRoster.restoreOutcome(c.winner);

        playerRoster.resetForMatch(totalPlayers);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(playerRoster.players[static_cast<size_t>(i)].winsOnes, before[i] + (i == c.credited ? 1 : 0))
                << i;
        EXPECT_EQ(playerRoster.players.size(), 3u);
        EXPECT_EQ(p0.x, 24.0);
        EXPECT_EQ(p0.bombCapacity, 1);
        EXPECT_TRUE(p0.inPlay);
        EXPECT_FALSE(p0.isWinner);
        EXPECT_EQ(playerRoster.playersIn(), 3);
        EXPECT_EQ(playerRoster.winner(), -1);
        EXPECT_TRUE(playerRoster.ghosts.empty());
    }
}

TEST_F(PlayerRosterTest, WinCountStopsAtNinetyNine)
{
    Player p(1);
    for (int i = 0; i < 9; ++i)
        p.addWin();
    EXPECT_EQ(p.winsTens * 10 + p.winsOnes, 9);
    // The tenth win carries from 09 to 10. The 200 that follow would make 210, but both digits
    // stop at 9.
    p.addWin();
    EXPECT_EQ(p.winsTens, 1);
    EXPECT_EQ(p.winsOnes, 0);
    for (int i = 0; i < 200; ++i)
        p.addWin();
    EXPECT_EQ(p.winsTens, 9);
    EXPECT_EQ(p.winsOnes, 9);
}

TEST_F(PlayerRosterTest, DeathFramesThenGhostAndWinner)
{
    startMatch(2);
    scene.restore(SceneState::Play);
    Player& p = playerRoster.players[1];
    // The fractions separate two roundings: the sprite goes to the nearest pixel, (101, 73), while
    // the ghost later starts at the cut-off (100, 72).
    p.x = 100.75;
    p.y = 72.5;
    // An invincible player blinks, and drawnAt would then fail on the frames that skip him.
    p.startInvinciblePending = false;
    playerRoster.players[0].startInvinciblePending = false;
    frame();
    p.dying = true;
    p.animStart = Clock::tick();
    const uint32_t caught = p.animStart;

    struct Band {
        int32_t at;
        int frame;
    };
    // First and last tick of each second of the fall: player 2's column is 3 + ms / 1000, so 1999
    // still gives 4 and 2000 gives 5.
    const Band bands[] = {{0, 3}, {999, 3}, {1000, 4}, {1999, 4}, {2000, 5}, {2999, 5}};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.at);
        Clock::set(caught + static_cast<uint32_t>(b.at));
        runFrame();
        EXPECT_TRUE(p.inPlay);
        EXPECT_EQ(p.frameRow, 4);
        EXPECT_EQ(p.frame, b.frame);
        EXPECT_TRUE(drawnAt(p));
    }

    // Out at 3000 ms; the last death frame is still drawn.
    Clock::set(caught + 3000);
    runFrame();
    EXPECT_FALSE(p.inPlay);
    EXPECT_TRUE(drawnAt(p));
    EXPECT_EQ(playerRoster.playersIn(), 1);
    EXPECT_TRUE(playerRoster.ghosts.empty());
    EXPECT_TRUE(playerRoster.players[0].isWinner) << "decided in the same frame";
    EXPECT_EQ(playerRoster.winner(), 0);
    EXPECT_EQ(sounds(SoundEffect::GhostAppears), 0);

    // The pose starts with the winner's next draw.
    frame();
    const uint32_t poseFrom = Clock::tick();
    ASSERT_EQ(playerRoster.ghosts.size(), 1u);
    EXPECT_EQ(playerRoster.ghosts[0].x, 100.0);
    EXPECT_EQ(playerRoster.ghosts[0].y, 72.0);
    EXPECT_EQ(playerRoster.ghosts[0].id, 2);
    EXPECT_EQ(sounds(SoundEffect::GhostAppears), 1);
    frame();
    EXPECT_EQ(sounds(SoundEffect::GhostAppears), 1) << "one ghost per elimination";

    // Winner pose: player 1's column 12 of row 2; the result after more than 1500 ms.
    const Player& w = playerRoster.players[0];
    EXPECT_EQ(w.frame, 12);
    EXPECT_EQ(w.frameRow, 2);
    EXPECT_EQ(w.winPoseSince, poseFrom);
    // At exactly 1500 ms the match is still in play; the next frame goes past it and brings the
    // result.
    Clock::set(poseFrom + 1500);
    runFrame();
    EXPECT_EQ(scene.current(), SceneState::Play);
    frame();
    EXPECT_EQ(scene.current(), SceneState::Result);
    EXPECT_EQ(pixel(96, 34), texel(TextureId::Win, 0, 0)) << "the result is drawn in the frame it begins";
    EXPECT_EQ(pixel(101, 55), texel(TextureId::Icon, 0, 96));
}

TEST_F(PlayerRosterTest, WinnerPoseColumnByPlayer)
{
    startMatch(4);
    for (int i = 0; i < 4; ++i) {
        Player& p = playerRoster.players[static_cast<size_t>(i)];
        p.isWinner = true;
        // Called without a frame around it, since the source rectangle alone is checked. Row 2 of
        // 24-pixel rows spans 48 to 72, and slot 3 starts at 16 * 15 = 240.
        p.update(playerSurroundings(), true);
        EXPECT_EQ(p.srcRect.left, 16 * (12 + i));
        EXPECT_EQ(p.srcRect.top, 48);
        EXPECT_EQ(p.srcRect.bottom, 72);
    }
}

TEST_F(PlayerRosterTest, LastTwoOutTogetherMeansNoWinner)
{
    startMatch(2);
    scene.restore(SceneState::Play);
    frame();
    for (Player& p : playerRoster.players) {
        p.dying = true;
        p.animStart = Clock::tick();
    }
    // Both falls end in the same frame. With nobody to pose, the result follows at once, without
    // the winner's 1500 ms.
    Clock::advance(3000);
    runFrame();
    EXPECT_EQ(playerRoster.playersIn(), 0);
    EXPECT_EQ(playerRoster.winner(), PlayerRoster::NoWinner);
    EXPECT_EQ(scene.current(), SceneState::Result);
    EXPECT_EQ(pixel(96, 34), texel(TextureId::Win, 0, 64));
    // This pixel is 5 right of and 21 below the panel's corner at (96, 34), and 64 + 21 = 85, so
    // it shows the panel itself and not a player's icon.
    EXPECT_EQ(pixel(101, 55), texel(TextureId::Win, 5, 85)) << "no face";
}

// Players caught some time apart: once caught, a player is out of the
// running, even while he is still falling; the outcome is decided when every
// fall has ended, and then never changes, whatever ends later.
TEST_F(PlayerRosterTest, ACaughtPlayerNeverWinsAndTheOutcomeNeverChanges)
{
    constexpr int Standing = -1;
    struct Case {
        const char* name;
        int players;
        std::array<int, 3> caughtAtMs;  // by slot; Standing: never caught
        int winner;
    };
    // In the first case slot 0 is out at 3000 ms while slot 1 is still falling until 4000 ms;
    // being the last one in play must not make him the winner.
    const Case cases[] = {
        {"caught a second apart", 2, {0, 1000, Standing}, PlayerRoster::NoWinner},
        {"caught together", 2, {0, 0, Standing}, PlayerRoster::NoWinner},
        {"one left standing", 2, {0, Standing, Standing}, 1},
        {"the last one caught while the first falls", 3, {0, 2500, Standing}, 2},
        {"all three caught in turn", 3, {0, 1000, 2000}, PlayerRoster::NoWinner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes every case a first match with new players. Otherwise the set-up would credit the
        // last case's winner, and the win counts checked at the end would be off.
        playerRoster.firstMatch = true;
        playerRoster.players.clear();
        startMatch(c.players);
        scene.restore(SceneState::Play);
        matchClock.clockTick = Clock::tick() + 100000;  // the clock stays out of it
        for (Player& p : playerRoster.players)
            p.startInvinciblePending = false;
        const uint32_t start = Clock::tick();
        int decided = -1;
        // 8000 ms covers the longest case: caught at 2500, out at 5500, and the result just after
        // 7000.
        for (int i = 0; i < 8000 / static_cast<int>(FrameMs); ++i) {
            const int32_t at = ticksBetween(start, Clock::tick());
            for (int k = 0; k < c.players; ++k) {
                Player& p = playerRoster.players[static_cast<size_t>(k)];
                // He is marked on the first frame that reaches his time, and only once: marking
                // him again would restart his fall, or make a player who is already out fall
                // again.
                if (c.caughtAtMs[static_cast<size_t>(k)] != Standing && at >= c.caughtAtMs[static_cast<size_t>(k)] &&
                    p.inPlay && !p.dying) {
                    p.dying = true;
                    p.animStart = Clock::tick();
                }
            }
            frame();
            for (const Player& p : playerRoster.players) {
                ASSERT_FALSE(p.dying && p.isWinner) << "player " << p.id << " falls as the winner";
                if (p.dying) {
                    ASSERT_EQ(p.frameRow, 4) << "player " << p.id << " is drawn falling";
                }
            }
            const int now = playerRoster.winner();
            // NoWinner counts as decided too, so from here on not even a draw may turn into a win.
            if (decided != -1) {
                ASSERT_EQ(now, decided) << "the outcome changed at " << at << " ms";
            }
            decided = now;
        }
        EXPECT_EQ(decided, c.winner);
        EXPECT_EQ(scene.current(), SceneState::Result);

        // Continue credits only the true winner.
        playerRoster.resetForMatch(totalPlayers);
        // The players were new in this case, so the winner has exactly one win and the others
        // none.
        for (const Player& p : playerRoster.players)
            EXPECT_EQ(p.winsOnes, p.id - 1 == c.winner ? 1 : 0) << "player " << p.id;
    }
}

TEST_F(PlayerRosterTest, InvincibilityBlinksSlowerEachSecondFromTheFirstPlayFrame)
{
    startMatch(2);
    scene.restore(SceneState::Ready);
    for (int i = 0; i < 20; ++i)
        frame();
    const Player& p = playerRoster.players[0];
    EXPECT_FALSE(p.invincible) << "not in the countdown";

    scene.restore(SceneState::Play);
    matchClock.clockTick = Clock::tick();  // keep the clock out of it
    frame();
    const uint32_t since = p.invincibleSince;
    EXPECT_EQ(since, Clock::tick());
    bool lastDrawn = drawnAt(p);
    EXPECT_EQ(lastDrawn, p.blinkCounter % 5 == 0);
    int endedOn = -1;
    // These frames must reach past 4000 ms, or endedOn stays -1 and the last check fails.
    for (int i = 0; i < 600; ++i) {
        frame();
        const int32_t e = ticksBetween(since, Clock::tick());
        // He is drawn when the blink counter is a multiple of the divisor. At 2500 ms it is 3, so
        // one count in three shows him; from 4000 ms on it is 1 and he is always drawn.
        const int divisor = e < 1000 ? 5 : e < 2000 ? 4 : e < 3000 ? 3 : e < 4000 ? 2 : 1;
        SCOPED_TRACE(e);
        ASSERT_EQ(drawnAt(p), p.blinkCounter % divisor == 0);
        if (endedOn < 0 && !p.invincible)
            endedOn = e;
        if (e >= 4000) {
            ASSERT_TRUE(drawnAt(p));
        }
    }
    // Holds only while a frame falls on exactly 4000 ms after the start, so 4000 must be a
    // multiple of the frame length.
    EXPECT_EQ(endedOn, 4000);
}

}  // namespace
}  // namespace game_test
