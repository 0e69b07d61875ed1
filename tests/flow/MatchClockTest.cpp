/*
 * Steps the game through frames under a clock the tests control, and checks the match clock from
 * the countdown through play and the hurry to time-up. The fixture starts a game from the title; a
 * test then lets frames run or writes the clock's fields to reach a reading quickly. Results are
 * read back from those fields, from frame pixels compared with picture texels, and from the audio
 * log with its ticks. A frame takes 8 ms, so moments that are multiples of 8 can be checked
 * exactly. Log counts add up until cleared, so timed parts clear it first.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <functional>
#include <map>

#include "core/Random.h"
#include "platform/Clock.h"

namespace game_test {
namespace {

// Alpha is fixed at 0xFF, so the result compares directly with an opaque frame pixel: argb(237,
// 100, 71) gives 0xFFED6447.
constexpr uint32_t argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

class MatchClockTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startNewGameFromTitle();
    }

    // Play with the clock about to step to m:t o on the next frame.
    void playFrom(int m, int tens, int ones)
    {
        scene.restore(SceneState::Play);
        matchClock.minutes = m;
        matchClock.secondTens = tens;
        matchClock.secondOnes = ones;
        // A step needs more than 1000 ms since clockTick. Exactly 1000 have passed here, so the
        // next frame's 8 ms make it 1008 and the clock steps down from the given reading: after
        // playFrom(0, 4, 6) one frame shows 0:45.
        matchClock.clockTick = Clock::tick() - 1000;
        for (Player& p : playerRoster.players)
            p.startInvinciblePending = false;
    }

    // Runs no frame at all if the condition already holds. The limit keeps a condition that is not
    // reached from hanging the run. A failed ASSERT leaves just this helper, not the calling test,
    // so callers check again what they rely on.
    void runUntil(const std::function<bool()>& done, int maxFrames)
    {
        for (int i = 0; i < maxFrames && !done(); ++i)
            frame();
        ASSERT_TRUE(done()) << "not reached in " << maxFrames << " frames";
    }

    // The clock glyph drawn at x, or -1.
    int clockGlyphAt(int x) const
    {
        // Glyphs are 8 wide and 14 high, side by side in the top row of the picture: 0 to 9 are
        // the digits and 10 is the colon. Comparing two opposite corners shows that the glyph is
        // the right one and sits exactly at x.
        for (int g = 0; g <= 10; ++g)
            if (pixel(x, 6) == texel(TextureId::Icon, 8 * g, 0) &&
                pixel(x + 7, 19) == texel(TextureId::Icon, 8 * g + 7, 13))
                return g;
        return -1;
    }

    std::string clockOnScreen() const
    {
        // The four glyphs stand 10 pixels apart. Without the colon in its place the answer is "?",
        // while a digit that is not recognised appears as -1 in the text, so either way the
        // comparison with a reading such as "2:59" fails.
        const int m = clockGlyphAt(140), colon = clockGlyphAt(150), t = clockGlyphAt(160), o = clockGlyphAt(170);
        if (colon != 10)
            return "?";
        return std::to_string(m) + ":" + std::to_string(t) + std::to_string(o);
    }

    std::vector<uint32_t> ticksOfSound(SoundEffectId id) const
    {
        // Ticks come in the order of the log and reach back to its last clear, so clear it before
        // the part to be timed.
        std::vector<uint32_t> ticks;
        for (const AudioEvent& e : AudioLog::events())
            if (e.kind == AudioEvent::Kind::Sound && e.id == id)
                ticks.push_back(e.tick);
        return ticks;
    }
};

TEST_F(MatchClockTest, CountdownBeepsTintsThenGoesToPlay)
{
    scene.restore(SceneState::Ready);
    AudioLog::clear();
    // frame() moves the clock on before it runs the game, so the countdown begins one frame from
    // now, and that first frame has elapsed 0.
    const uint32_t t0 = Clock::tick() + FrameMs;
    const uint32_t tints[4] = {argb(237, 100, 71), argb(128, 112, 162), argb(88, 200, 208), argb(229, 189, 109)};
    int frames = 0;
    while (scene.is(SceneState::Ready) && frames < 1000) {
        frame();
        ++frames;
        const int32_t elapsed = ticksBetween(t0, Clock::tick());
        SCOPED_TRACE(elapsed);
        // For four seconds the upper picture row is shown in one tint a second, so 2000 ms picks
        // tints[2] and 3992 ms still tints[3]. From 4000 ms the lower row is drawn untinted, which
        // also keeps the index inside the array.
        const int row = elapsed < 4000 ? 0 : 1;
        const uint32_t tint = elapsed < 4000 ? tints[elapsed / 1000] : Untinted;
        ASSERT_EQ(pixel(96, 88), tinted(texel(TextureId::Ready, 0, 64 * row), tint));
        ASSERT_EQ(pixel(223, 151), tinted(texel(TextureId::Ready, 127, 64 * row + 63), tint));
        // The frame at 5000 ms still draws the countdown picture and then leaves for play, so the
        // pixel checks above hold for it too. The match clock must not move until then.
        EXPECT_EQ(scene.is(SceneState::Play), elapsed >= 5000);
        EXPECT_TRUE(matchClock.clockShows(3, 0, 0));
    }
    EXPECT_EQ(sounds(SoundEffect::CountdownBeep), 4);
    EXPECT_EQ(sounds(SoundEffect::Go), 1);
    const std::vector<uint32_t> beeps = ticksOfSound(SoundEffect::CountdownBeep);
    ASSERT_EQ(beeps.size(), 4u);
    // 1000 is a multiple of the 8 ms frame, so the beeps fall on 0, 1000, 2000 and 3000 ms
    // exactly; the fourth second ends with the go instead.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ticksBetween(t0, beeps[static_cast<size_t>(i)]), 1000 * i);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::Music, 0), 1);

    // The first frame of play steps the clock at once.
    frame();
    EXPECT_TRUE(matchClock.clockShows(2, 5, 9));
    EXPECT_EQ(clockOnScreen(), "2:59");
}

TEST_F(MatchClockTest, StatusBarShowsIconsAndWinCounts)
{
    // The two players cover both forms of the count: 7 with no tens is drawn as a single digit, 12
    // as two.
    totalPlayers = 2;
    playerRoster.players[0].winsOnes = 7;
    playerRoster.players[1].winsTens = 1;
    playerRoster.players[1].winsOnes = 2;
    playerRoster.players[1].inPlay = false;
    scene.restore(SceneState::Ready);
    frame();

    EXPECT_EQ(clockOnScreen(), "3:00");
    // Player 1 in play: icon row 3; one digit at +20.
    EXPECT_EQ(pixel(30, 6), texel(TextureId::Icon, 0, 48));
    EXPECT_EQ(pixel(45, 21), texel(TextureId::Icon, 15, 63));
    EXPECT_EQ(pixel(50, 6), texel(TextureId::Icon, 56, 16));
    EXPECT_EQ(pixel(57, 21), texel(TextureId::Icon, 63, 31));
    // The second digit of a two-digit count would start here, at 30 + 30. The stage showing
    // through proves that no leading zero is drawn and that a single digit is not moved right.
    EXPECT_EQ(pixel(60, 6), texel(TextureId::Stage1, 60, 6));
    // Player 2 out: icon row 4; two digits at +20 and +30.
    EXPECT_EQ(pixel(90, 6), texel(TextureId::Icon, 16, 64));
    EXPECT_EQ(pixel(110, 6), texel(TextureId::Icon, 8, 16));
    EXPECT_EQ(pixel(120, 6), texel(TextureId::Icon, 16, 16));
    // Nobody in the third place.
    EXPECT_EQ(pixel(195, 6), texel(TextureId::Stage1, 195, 6));
}

TEST_F(MatchClockTest, ClockCountsDownToTimeUpWithNoWinner)
{
    // Starting at 0:11 makes the first frame show 0:10, so the tens digit has to be borrowed from
    // on the next step.
    playFrom(0, 1, 1);
    runUntil([] { return matchClock.clockShows(0, 1, 0); }, 200);
    EXPECT_EQ(clockOnScreen(), "0:10");
    const uint32_t at10 = Clock::tick();
    runUntil([] { return matchClock.clockShows(0, 0, 9); }, 200);
    EXPECT_GT(ticksBetween(at10, Clock::tick()), 1000) << "each step waits more than a second";

    // Nine more steps of 1008 ms take about 9.1 s, or 1134 frames, well inside the limit of 2000.
    runUntil([] { return scene.is(SceneState::Result); }, 2000);
    EXPECT_TRUE(matchClock.clockShows(0, 0, 0));
    EXPECT_EQ(playerRoster.winner(), PlayerRoster::NoWinner);
    // No-winner banner, no face, cursor on continue.
    EXPECT_EQ(pixel(96, 34), texel(TextureId::Win, 0, 64));
    EXPECT_EQ(pixel(223, 97), texel(TextureId::Win, 127, 127));
    // This is where a winner's face would be drawn, so seeing the banner's own texel proves there
    // is none. In the same way the pixel at (133, 174) shows the menu picture, not a cursor,
    // beside the other choice.
    EXPECT_EQ(pixel(101, 55), texel(TextureId::Win, 5, 85));
    EXPECT_EQ(pixel(133, 156), texel(TextureId::Icon, 0, 80));
    EXPECT_EQ(pixel(133, 174), texel(TextureId::Conti, 5, 44));

    // The clock stands in the result scene.
    for (int i = 0; i < 200; ++i)
        frame();
    EXPECT_EQ(clockOnScreen(), "0:00");
}

TEST_F(MatchClockTest, MinuteBorrowAndFloor)
{
    // One frame takes 1:00 to 0:59, which borrows from the minute and refills both second digits.
    playFrom(1, 0, 0);
    frame();
    EXPECT_TRUE(matchClock.clockShows(0, 5, 9));
    matchClock.minutes = 0;
    matchClock.secondTens = 0;
    matchClock.secondOnes = 0;
    matchClock.clockTick = Clock::tick() - 2000;
    // Called directly so that nothing else of a frame runs. The clock is 2000 ms behind, so a step
    // is due, yet 0:00 must stay as it is and not borrow from a minute that is not there.
    matchClock.updateClock(scene.is(SceneState::Play));
    EXPECT_TRUE(matchClock.clockShows(0, 0, 0)) << "never below 0:00";
}

TEST_F(MatchClockTest, HurryWarnsThenDropsBombsFasterAndStopsAtSeven)
{
    playFrom(0, 4, 6);
    AudioLog::clear();
    runUntil([] { return matchClock.hurryActive; }, 300);
    ASSERT_TRUE(matchClock.clockShows(0, 4, 5));
    // The hurry's times are measured from this tick: a steady notice to 2000 ms, a blinking one to
    // 4000 ms, then the bombs.
    const uint32_t start = matchClock.hurryStart;

    std::vector<int32_t> drawnAt;
    while (ticksBetween(start, Clock::tick()) < 4000 + 50) {
        frame();
        // Both corners of the 256 x 64 notice must match for the frame to count as drawn. A frame
        // without it is accepted only from 2000 ms on, when the blinking starts.
        if (pixel(32, 88) == texel(TextureId::Hurry, 0, 0) && pixel(287, 151) == texel(TextureId::Hurry, 255, 63))
            drawnAt.push_back(ticksBetween(start, Clock::tick()));
        else
            EXPECT_GE(ticksBetween(start, Clock::tick()), 2000) << "steady for the first 2 s";
    }
    EXPECT_EQ(sounds(SoundEffect::HurryWarning), 2);
    const std::vector<uint32_t> warnings = ticksOfSound(SoundEffect::HurryWarning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_LT(ticksBetween(start, warnings[0]), 2000);
    EXPECT_GE(ticksBetween(start, warnings[1]), 2000);
    int blinking = 0;
    for (int32_t at : drawnAt) {
        EXPECT_LT(at, 4000);
        blinking += at >= 2000;
    }
    // Two seconds hold 2000 / 8 = 250 frames, and the notice is drawn in about one of five, so 50
    // are expected. The tolerance of 1 allows for where the blinking starts and ends.
    EXPECT_NEAR(blinking, 2000 / 8 / 5, 1);

    // Bombs from 4 s on; the clock sets the pace. Landed bombs go off and
    // leave the store, so each one is noted in the frame it is dropped.
    std::vector<FallingBomb> dropped;
    for (int i = 0; i < 10000 && !scene.is(SceneState::Result); ++i) {
        // Nobody is caught, so the hurry runs to its last phase.
        for (Player& p : playerRoster.players) {
            p.invincible = true;
            // Renewed before each frame so that the protection cannot run out. A death could end
            // the match early, before the last phase is reached.
            p.invincibleSince = Clock::tick();
        }
        frame();
        // A count of sounds above the count of noted bombs means a new drop, and the newest bomb
        // is at the back. The first one already fell in the loop above, which runs just past 4000
        // ms. It is noted on the first pass here, long before the next drop, which is more than
        // 1500 ms later.
        if (static_cast<size_t>(sounds(SoundEffect::HurryBombFalls)) > dropped.size()) {
            ASSERT_FALSE(fieldObjects.fallingBombs.empty());
            dropped.push_back(fieldObjects.fallingBombs.back());
        }
    }
    ASSERT_EQ(scene.current(), SceneState::Result);
    const std::vector<uint32_t> drops = ticksOfSound(SoundEffect::HurryBombFalls);
    ASSERT_FALSE(drops.empty());
    ASSERT_EQ(dropped.size(), drops.size());
    EXPECT_GE(ticksBetween(start, drops[0]), 4000);
    EXPECT_LT(ticksBetween(start, drops[0]), 4000 + 8);
    EXPECT_EQ(dropped.front().range, 1);
    EXPECT_EQ(dropped.front().fallSpeed, 1.7);
    // The last phase reaches across the field: a range of 20 is more than its 17 columns.
    EXPECT_EQ(dropped.back().range, 20);
    EXPECT_EQ(dropped.back().fallSpeed, 5.0);
    EXPECT_EQ(dropped.front().owner, 0);
    for (size_t i = 1; i < drops.size(); ++i)
        EXPECT_GT(ticksBetween(drops[i - 1], drops[i]), 150);
    EXPECT_FALSE(matchClock.hurryActive);
}

// The hurry's schedule by the clock on screen: it starts at 0:45, drops
// faster from 0:30 and reaches across the field from 0:20, and stops at 0:07.
TEST_F(MatchClockTest, HurryScheduleFollowsTheClock)
{
    struct Stage {
        int fromSecond;  // the clock's reading, counting down, at which it begins
        bool active;
        int phase;
    };
    // Ordered by falling seconds, because the lookup below keeps the last entry that fits. The
    // phase stays at 3 after the hurry stops at 0:07; just the active flag goes off.
    const Stage schedule[] = {{50, false, 1}, {45, true, 1}, {30, true, 2}, {20, true, 3}, {7, false, 3}};
    playFrom(0, 5, 1);
    std::map<int, std::pair<bool, int>> seen;  // clock second -> (active, phase)
    while (!scene.is(SceneState::Result)) {
        for (Player& p : playerRoster.players) {
            p.invincible = true;
            p.invincibleSince = Clock::tick();
        }
        frame();
        const int second = 10 * matchClock.secondTens + matchClock.secondOnes;
        const std::pair<bool, int> now{matchClock.hurryActive, matchClock.hurryPhase};
        // emplace leaves an existing entry alone and returns it, so each frame is compared with
        // the first one that showed the same second. A change in the middle of a second would fail
        // here.
        ASSERT_EQ(seen.emplace(second, now).first->second, now) << "the hurry changed within the second 0:" << second;
    }
    ASSERT_EQ(seen.size(), 51u) << "every second from 0:50 to 0:00 was shown";
    for (const auto& [second, state] : seen) {
        // Second 25 fits the entries for 50, 45 and 30 but not the one for 20, so it ends on the
        // entry for 30: active, phase 2.
        const Stage* stage = &schedule[0];
        for (const Stage& s : schedule)
            if (second <= s.fromSecond)
                stage = &s;
        SCOPED_TRACE("0:" + std::to_string(second));
        EXPECT_EQ(state.first, stage->active);
        EXPECT_EQ(state.second, stage->phase);
    }
}

TEST_F(MatchClockTest, PhaseIntervals)
{
    struct PhaseCase {
        int phase;
        int32_t waited;
        bool drops;
        int range;
    };
    // Each phase is tried on both sides of its limit. The wait must be exceeded, not just reached:
    // 600 ms drops nothing in phase 2, 601 ms does. The long range belongs to phase 3 alone.
    const PhaseCase cases[] = {
        {1, 1500, false, 1}, {1, 1501, true, 1},  {2, 600, false, 1},
        {2, 601, true, 1},   {3, 150, false, 20}, {3, 151, true, 20},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.phase * 100000 + c.waited);
        fieldObjects.reset();
        matchClock.hurryPhase = c.phase;
        // dropHurryBomb compares lastDrop with the stored now, so both are set here, as no frame
        // runs to do it.
        matchClock.now = Clock::tick();
        matchClock.lastDrop = matchClock.now - static_cast<uint32_t>(c.waited);
        matchClock.dropHurryBomb(arena, fieldObjects, gameRandom, frameSounds);
        ASSERT_EQ(fieldObjects.fallingBombs.size(), c.drops ? 1u : 0u);
        if (c.drops) {
            const FallingBomb& b = fieldObjects.fallingBombs.front();
            EXPECT_EQ(b.range, c.range);
            EXPECT_EQ(cellGrid.codeAt(b.col, b.row), CellCode::Bomb);
            // The drop restarts the wait; otherwise a bomb would fall on each following call.
            EXPECT_EQ(matchClock.lastDrop, Clock::tick());
        }
    }
}

TEST_F(MatchClockTest, PhaseOutsideTheTableIsABug)
{
    matchClock.hurryPhase = 4;
    matchClock.now = Clock::tick();
    matchClock.lastDrop = matchClock.now - 100000;
    // The phases are 1 to 3. EXPECT_DEATH runs the call in a child process and also looks for the
    // word in its error output, so a crash for some other reason does not pass.
    EXPECT_DEATH(matchClock.dropHurryBomb(arena, fieldObjects, gameRandom, frameSounds), "hurryPhase");
}

TEST_F(MatchClockTest, HurryBombOnlyOnEmptyCellsAndNoneWhenFull)
{
    for (int col = 0; col < 17; ++col)
        for (int row = 0; row < 11; ++row)
            cellGrid.setCode(col, row, CellCode::SoftBlock);
    matchClock.now = Clock::tick();
    matchClock.lastDrop = matchClock.now - 100000;

    // A full field drops nothing and leaves the random sequence alone.
    seedRandom(7);
    matchClock.dropHurryBomb(arena, fieldObjects, gameRandom, frameSounds);
    EXPECT_TRUE(fieldObjects.fallingBombs.empty());
    // The same seed must give the same next number with and without the call in between. Had the
    // call drawn a number to look for a cell, the two would come from different places in the
    // sequence.
    const int next = randomBelow(1000);
    seedRandom(7);
    EXPECT_EQ(randomBelow(1000), next);

    cellGrid.setCode(9, 4, CellCode::Empty);
    // With one empty cell left the random choice has a single answer. now has not changed, so this
    // drop also shows that the refused one did not restart the wait.
    matchClock.dropHurryBomb(arena, fieldObjects, gameRandom, frameSounds);
    ASSERT_EQ(fieldObjects.fallingBombs.size(), 1u);
    EXPECT_EQ(fieldObjects.fallingBombs[0].col, 9);
    EXPECT_EQ(fieldObjects.fallingBombs[0].row, 4);
    EXPECT_EQ(sounds(SoundEffect::HurryBombFalls), 1);
}

TEST_F(MatchClockTest, NoHurryWithOnePlayerLeft)
{
    playerRoster.players[1].inPlay = false;
    playFrom(0, 4, 6);
    // The first frame brings 0:45, where the hurry would begin with two players in. The remaining
    // frames cover more than a full second after it.
    for (int i = 0; i < 150; ++i) {
        frame();
        ASSERT_FALSE(matchClock.hurryActive);
    }
}

TEST_F(MatchClockTest, HurryStopsWhenPlayersDropBelowTwo)
{
    playFrom(0, 4, 6);
    runUntil([] { return matchClock.hurryActive; }, 300);
    for (std::size_t i = 1; i < playerRoster.players.size(); ++i)
        playerRoster.players[i].inPlay = false;
    frame();
    EXPECT_FALSE(matchClock.hurryActive);
}

// Time runs out while one of the two is dying; his death ends under the
// result, and the match stays a draw: no banner change, no win counted.
TEST_F(MatchClockTest, TimeUpDrawStaysADrawWhenADeathEndsLater)
{
    playFrom(0, 0, 1);
    Player& dying = playerRoster.players[1];
    dying.dying = true;
    // The death is nearly over but must outlast the frame that ends the match. It finishes during
    // the 100 frames below, which add 800 ms.
    dying.animStart = Clock::tick() - 2900;
    frame();
    ASSERT_EQ(scene.current(), SceneState::Result);
    ASSERT_EQ(playerRoster.winner(), PlayerRoster::NoWinner);
    for (int i = 0; i < 100; ++i) {
        frame();
        ASSERT_EQ(playerRoster.winner(), PlayerRoster::NoWinner) << "frame " << i;
    }
    // One player is now left, which during play would make him the winner. This proves that the
    // loop above really went past that moment.
    EXPECT_EQ(playerRoster.playersIn(), 1) << "his death has ended";
    EXPECT_FALSE(playerRoster.players[0].isWinner);
    // Starting the next game is what credits a winner, so a late decision would show up here as a
    // counted win.
    newGame(testMatch);
    EXPECT_EQ(playerRoster.players[0].winsOnes, 0);
}

// The last two die together just as the clock shows 0:30 or 0:20: the
// clock stands still under the result, and the hurry must stop all the same.
TEST_F(MatchClockTest, HurryEndsWithTheMatchWhateverTheClockShows)
{
    for (int tens : {3, 2}) {
        SCOPED_TRACE(tens);
        startNewGameFromTitle();
        playFrom(0, 4, 6);
        runUntil([] { return matchClock.hurryActive; }, 300);
        matchClock.secondTens = tens;
        matchClock.secondOnes = 1;
        // The next frame steps the clock to 0:30 or 0:20, where the phase changes, and finds
        // nobody in, so both happen in the same frame.
        matchClock.clockTick = Clock::tick() - 1000;
        for (Player& p : playerRoster.players)
            p.inPlay = false;
        frame();
        ASSERT_TRUE(matchClock.clockShows(0, tens, 0));
        ASSERT_EQ(scene.current(), SceneState::Result);
        AudioLog::clear();
        // Bombs start 4000 ms after the hurry does. The frame above and these 500 make 4008 ms, so
        // a hurry still running would have dropped one by the end.
        for (int i = 0; i < 500; ++i) {
            frame();
            ASSERT_FALSE(matchClock.hurryActive) << "frame " << i;
        }
        EXPECT_EQ(sounds(SoundEffect::HurryBombFalls), 0);
        EXPECT_TRUE(fieldObjects.fallingBombs.empty());
    }
}

}  // namespace
}  // namespace game_test
