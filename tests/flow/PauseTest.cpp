/*
 * Plays a real match frame by frame through the fixture and checks what pausing holds still, shows
 * and leads to. The fixture brings a match into play with a bomb and a ghost in it, and the tests
 * then drive it with key presses alone. They read the shared game objects directly: the scene, the
 * pause, the music, the picture and the request to quit. Since the tests look at the first bomb
 * and the first ghost, both must still exist whenever the timers are read.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

// A match in play with a bomb ticking, a ghost walking and the clock running,
// the keyboard's first set playing player 1.
class PauseTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startNewGameFromTitle();
        // Frames pass until the game itself reaches play; a match that never got there would keep
        // this loop running.
        while (!scene.is(SceneState::Play))
            frame();
        for (int i = 0; i < 20; ++i)
            frame();
        fieldObjects.create(cellGrid, BombKind::Normal, 1, 8, 4, 2);
        playerRoster.addGhost(2, playerRoster.players[1].x, playerRoster.players[1].y);
        frame();
    }

    // The key is down for one frame and up for the next, so the same key twice in a row, as R, R
    // in the menu, counts as two presses.
    void press(uint8_t key)
    {
        setKey(key, true);
        frame();
        setKey(key, false);
        frame();
    }

    // What the pause must not move: the fuse's age, the clock, the ghost's time.
    struct Timers {
        int32_t fuseAge;
        int32_t clock;
        int32_t ghostAge;
        double ghostX;
        // The ghost's x is compared exactly: even a tiny step during the pause makes the timers
        // differ.
        bool operator==(const Timers&) const = default;
    };
    Timers timers() const
    {
        // Ages are taken against the match's own time, so they stay equal whether that time is
        // held or the stamps move along with it.
        const uint32_t now = testMatch.time.now();
        const Bomb& bomb = fieldObjects.normalBombs.front();
        const Ghost& ghost = playerRoster.ghosts.front();
        return {ticksBetween(bomb.placedAt, now),
                matchClock.minutes * 60 + matchClock.secondTens * 10 + matchClock.secondOnes,
                ticksBetween(ghost.animStart, now), ghost.x};
    }
};

TEST_F(PauseTest, NothingMovesAcrossALongPauseAndTheMatchGoesOnAfter)
{
    press(KeyCode::Escape);
    ASSERT_TRUE(testMatch.pause.shown());
    const Timers before = timers();
    // A minute of frames, some of them long ones.
    for (int i = 0; i < 600; ++i)
        frame(i % 10 == 0 ? 100 : 50);
    EXPECT_EQ(timers(), before);
    EXPECT_EQ(scene.current(), SceneState::Play);

    press(KeyCode::Escape);
    ASSERT_FALSE(testMatch.pause.shown());
    // Had the pause counted, its 600 frames of 50 or 100 would have added far more than this.
    EXPECT_LT(timers().fuseAge - before.fuseAge, 100) << "only the frames since the pause ended count";
    frame();
    EXPECT_GT(timers().fuseAge, before.fuseAge);
}

TEST_F(PauseTest, ThePauseShowsTheFieldDimmedUnderItsMenu)
{
    const uint32_t fieldPixel = pixel(100, 100);
    press(KeyCode::Escape);
    EXPECT_NE(pixel(100, 100), fieldPixel) << "dimmed";
    const uint32_t pausedPixel = pixel(100, 100);
    // Dimming the kept picture anew in each frame would darken this pixel further.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(pixel(100, 100), pausedPixel) << "the picture stands still";
}

TEST_F(PauseTest, TheMenuResumesGoesBackToTheTitleAndAsksBeforeQuitting)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;  // after Escape opened the menu
        bool shown;
        SceneState scene;
        bool quit;
    };
    // From the first entry S leads to the title and W to quit. In the question R alone answers no,
    // which leaves the pause showing, and W before R answers yes.
    const Case cases[] = {
        {"resume is the first entry", {KeyCode::R}, false, SceneState::Play, false},
        {"the second button resumes", {KeyCode::F}, false, SceneState::Play, false},
        {"back to the title", {KeyCode::S, KeyCode::R}, false, SceneState::Title, false},
        {"quit asks first", {KeyCode::W, KeyCode::R}, true, SceneState::Play, false},
        {"and no means play on", {KeyCode::W, KeyCode::R, KeyCode::R}, true, SceneState::Play, false},
        {"yes quits", {KeyCode::W, KeyCode::R, KeyCode::W, KeyCode::R}, false, SceneState::Play, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a match in play of its own, as the one before may have ended at the
        // title or with a request to quit.
        SetUp();
        press(KeyCode::Escape);
        for (uint8_t key : c.keys)
            press(key);
        EXPECT_EQ(testMatch.pause.shown(), c.shown);
        EXPECT_EQ(renderer.sprite().holding(), c.shown) << "the picture under the pause is kept only while it shows";
        EXPECT_EQ(scene.current(), c.scene);
        EXPECT_EQ(quitRequested(), c.quit);
        TearDown();
    }
}

TEST_F(PauseTest, BackToTheTitleStartsTheWinsMatchesAndTheTitlesTuneAgain)
{
    // A count other than zero, so that the 0 expected at the end shows a reset.
    playerRoster.players[0].winsOnes = 3;
    press(KeyCode::Escape);
    EXPECT_TRUE(musicPlayer.paused());
    press(KeyCode::S);
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Title);
    EXPECT_EQ(musicPlayer.currentTune(), Tune::Title);
    EXPECT_FALSE(musicPlayer.paused()) << "the stage's tune was held, the title's is not";
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(testMatch.matchCount.ones(), 1);
    EXPECT_EQ(arena.currentStage, 1);
    EXPECT_EQ(playerRoster.players[0].winsOnes, 0);
}

TEST_F(PauseTest, TheWindowsReturnPausesAndEscapeOnTheTitleQuits)
{
    setKey(KeyCode::WindowBack, true);
    frame();
    // No frame follows the release here; the game first sees it in the frame that presses S.
    setKey(KeyCode::WindowBack, false);
    EXPECT_TRUE(testMatch.pause.shown());
    press(KeyCode::S);
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Title);
    // Checked before Escape, so that the request to quit below can only come from that key.
    EXPECT_FALSE(quitRequested());
    press(KeyCode::Escape);
    EXPECT_TRUE(quitRequested());
}

}  // namespace
}  // namespace game_test
