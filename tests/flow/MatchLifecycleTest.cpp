/*
 * Follows a match through its scenes, from the title through intro, countdown, play and result
 * into the next intro, and checks what is carried from one match to the next. The match number,
 * the win counts and the stage move on when a new game starts, while the field, the outcome and
 * the menu choice are reset. Shorter tests put the game into one state and look at a single
 * hand-over; the last one plays a whole match by keys and frames. Scene lengths are measured in
 * ticks and match exactly where they are multiples of the 8 ms frame.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "platform/Clock.h"
#include "platform/MusicPlayer.h"

namespace game_test {
namespace {

// Adds no set-up, so a test begins at the title and starts the game itself, after changing the
// match number or the number of players if it needs to.
class MatchLifecycleTest : public GameTest {};

TEST_F(MatchLifecycleTest, MatchNumberCountsToNinetyNineAndStays)
{
    struct Case {
        int ones, tens, nextOnes, nextTens;
    };
    // The ones come before the tens, so {9, 5, 0, 6} is 59 becoming 60. The last case stays at 99,
    // as the intro has room for two digits.
    const Case cases[] = {{0, 0, 1, 0}, {8, 0, 9, 0}, {9, 0, 0, 1}, {9, 5, 0, 6}, {8, 9, 9, 9}, {9, 9, 9, 9}};
    for (const Case& c : cases) {
        testMatch.matchCount.restore(c.ones, c.tens);
        testMatch.matchCount.countMatch();
        EXPECT_EQ(testMatch.matchCount.ones(), c.nextOnes) << c.tens << c.ones;
        EXPECT_EQ(testMatch.matchCount.tens(), c.nextTens) << c.tens << c.ones;
    }
}

TEST_F(MatchLifecycleTest, NewGameCreditsTheWinnerThenClearsTheField)
{
    // The first call makes match 1 on stage 1. The lines after it leave a bomb, a winner and a
    // changed menu choice, so that each reset by the second call can be seen.
    newGame(testMatch);
    ASSERT_EQ(playerRoster.players.size(), 2u);
    fieldObjects.create(cellGrid, BombKind::Normal, 1, 0, 0, 2);
    playerRoster.restoreOutcome(1);
    resultScreen.continueSelected = false;

    newGame(testMatch);
    EXPECT_EQ(testMatch.matchCount.ones(), 2);
    // The win has to be credited before the outcome is cleared, since the cleared index no longer
    // tells who won.
    EXPECT_EQ(playerRoster.players[1].winsOnes, 1);
    EXPECT_EQ(playerRoster.players[0].winsOnes, 0);
    EXPECT_EQ(playerRoster.winner(), -1);
    EXPECT_TRUE(fieldObjects.normalBombs.empty());
    EXPECT_EQ(cellGrid.codeAt(0, 0), CellCode::Empty) << "the set-up rebuilt the grid after the bombs went";
    EXPECT_EQ(arena.currentStage, 2);
    EXPECT_TRUE(resultScreen.continueSelected);
}

TEST_F(MatchLifecycleTest, IntroOpeningFramesAndMatchNumber)
{
    // The new game counts one up from 40, so the intro shows 41. Digits are 40 pixels wide in
    // their picture, which puts the 4 at 160 and the 1 at 40.
    testMatch.matchCount.restore(0, 4);
    startNewGameFromTitle();  // match 41
    struct Sample {
        int32_t at;  // ms after the intro began
        int x, y;    // a frame pixel
        TextureId picture;
        int tx, ty;  // the texel that should be there
    };
    // The times lie on both sides of the changes, such as 119 and 120 or 1439 and 1440. Four
    // pictures start 120 ms apart, the fourth stays until 600, five more follow from there, and
    // the number shows from 1440. Pairs of corners check the size: (199, 159) is 79 right and down
    // of (120, 80), so its texel is (79, 119).
    const Sample samples[] = {
        {0, 120, 80, TextureId::Eye, 0, 40},        {119, 199, 159, TextureId::Eye, 79, 119},
        {120, 120, 80, TextureId::Eye, 80, 40},     {240, 120, 80, TextureId::Eye, 160, 40},
        {360, 120, 80, TextureId::Eye, 240, 40},    {599, 120, 80, TextureId::Eye, 240, 40},
        {600, 130, 80, TextureId::Eye, 0, 120},     {720, 130, 80, TextureId::Eye, 52, 120},
        {840, 130, 80, TextureId::Eye, 94, 120},    {960, 130, 80, TextureId::Eye, 136, 120},
        {1080, 130, 80, TextureId::Eye, 176, 120},  {1439, 169, 159, TextureId::Eye, 215, 199},
        {1440, 0, 0, TextureId::Eye, 0, 0},         {1440, 235, 130, TextureId::EyeNum, 160, 0},
        {1440, 275, 130, TextureId::EyeNum, 40, 0}, {3599, 314, 209, TextureId::EyeNum, 79, 79},
    };
    // This first frame begins the intro and records its start, from which the samples are counted.
    frame();
    const uint32_t start = stageIntro.start;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Setting the clock and calling runFrame gives times that steps of 8 ms would miss, such
        // as 119 or 3599.
        Clock::set(start + static_cast<uint32_t>(s.at));
        runFrame();
        EXPECT_EQ(pixel(s.x, s.y), texel(s.picture, s.tx, s.ty));
    }
    EXPECT_EQ(scene.current(), SceneState::Intro);
    // Nine pictures give nine sounds, although several were drawn in more than one frame: a sound
    // belongs to the change of picture, not to the drawing.
    EXPECT_EQ(sounds(SoundEffect::IntroFrame), 9);
    EXPECT_EQ(sounds(SoundEffect::MatchNumber), 1);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::MusicStopAll, -1), 1);

    // The frame that ends the intro draws nothing of it.
    Clock::set(start + 3600);
    runFrame();
    EXPECT_EQ(scene.current(), SceneState::Ready);
    EXPECT_EQ(pixel(0, 0), 0xFF000000u);
    // Left set so that the next match's intro takes a new start time.
    EXPECT_TRUE(stageIntro.needsBegin);
}

TEST_F(MatchLifecycleTest, ResultShowsTheWinnersFace)
{
    totalPlayers = 3;
    startNewGameFromTitle();
    scene.restore(SceneState::Result);
    playerRoster.restoreOutcome(2);
    // With the flag cleared the face can only come from the stored index, which is what the result
    // draws from.
    playerRoster.players[2].isWinner = false;
    frame();
    // The roster decides nothing with three in, so the index stays 2.
    EXPECT_EQ(pixel(96, 34), texel(TextureId::Win, 0, 0));
    // Faces are 16 wide and 24 high, and index 2 starts at 2 * 16 = 32. The pixel at (117, 78) is
    // one column past the face, so the banner shows again.
    EXPECT_EQ(pixel(101, 55), texel(TextureId::Icon, 32, 96));
    EXPECT_EQ(pixel(116, 78), texel(TextureId::Icon, 47, 119));
    EXPECT_EQ(pixel(117, 78), texel(TextureId::Win, 21, 44));

    // An undecided index shows the win banner without a face.
    playerRoster.restoreOutcome(-1);
    frame();
    // The same pixel shows (5, 85) after a draw, so an undecided index and NoWinner are different
    // values with different banners.
    EXPECT_EQ(pixel(101, 55), texel(TextureId::Win, 5, 21));
}

// The tune loaded during the intro is the one its countdown starts, on every
// stage and round again to the first.
TEST_F(MatchLifecycleTest, EachIntroPreparesTheTuneItsCountdownPlays)
{
    // Five stages have the tunes 0 to 4, so the sixth match comes round to tune 0 again.
    for (int match = 1; match <= 6; ++match) {
        SCOPED_TRACE(match);
        startNewGameFromTitle();
        frame();
        const int prepared = musicPlayer.preparedTune();
        EXPECT_EQ(prepared, (match - 1) % 5);
        framesUntilSceneChanges(1000);
        ASSERT_EQ(scene.current(), SceneState::Ready);
        // Cleared so that the first event logged is the countdown's first. The music must come
        // before the beep of the same frame.
        AudioLog::clear();
        frame();
        ASSERT_FALSE(AudioLog::events().empty());
        EXPECT_EQ(AudioLog::events().front().kind, AudioEvent::Kind::Music);
        EXPECT_EQ(AudioLog::events().front().id, prepared);
    }
}

// A whole match from the title to the time-up result and on to match 02.
TEST_F(MatchLifecycleTest, WholeMatchFromTitleToTheNextIntro)
{
    auto elapsedSince = [](uint32_t t) { return ticksBetween(t, Clock::tick()); };

    frame();
    EXPECT_EQ(scene.current(), SceneState::Title);
    setKey(KeyCode::R, true);
    frame();
    ASSERT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(sounds(SoundEffect::MenuConfirm), 1);
    setKey(KeyCode::R, false);
    AudioLog::clear();

    // Intro: 3.6 s, nine opening sounds and the match number.
    const uint32_t introStart = Clock::tick() + FrameMs;
    framesUntilSceneChanges(1000);
    ASSERT_EQ(scene.current(), SceneState::Ready);
    EXPECT_EQ(elapsedSince(introStart), 3600);
    EXPECT_EQ(sounds(SoundEffect::IntroFrame), 9);
    EXPECT_EQ(sounds(SoundEffect::MatchNumber), 1);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::MusicStopAll, -1), 1);
    AudioLog::clear();

    // Ready: the stage tune on the first frame, four beeps and the go.
    const uint32_t readyStart = Clock::tick() + FrameMs;
    frame();
    ASSERT_FALSE(AudioLog::events().empty());
    EXPECT_EQ(AudioLog::events().front().kind, AudioEvent::Kind::Music);
    EXPECT_EQ(AudioLog::events().front().id, 0);
    framesUntilSceneChanges(1000);
    ASSERT_EQ(scene.current(), SceneState::Play);
    EXPECT_EQ(elapsedSince(readyStart), 5000);
    EXPECT_TRUE(matchClock.clockShows(3, 0, 0));
    EXPECT_EQ(sounds(SoundEffect::CountdownBeep), 4);
    EXPECT_EQ(sounds(SoundEffect::Go), 1);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::Music, 0), 1);
    AudioLog::clear();

    frame();
    EXPECT_TRUE(matchClock.clockShows(2, 5, 9));
    // Taken on the frame that shows 2:59, so the step from 3:00 is not part of the times measured
    // from here.
    const uint32_t playStart = Clock::tick();

    // Play until the hurry.
    while (!matchClock.hurryActive && scene.is(SceneState::Play))
        frame();
    // From 2:59 to 0:45 is 179 - 45 = 134 steps. The loop also ends if play does, so a hurry that
    // does not come fails here and does not hang.
    ASSERT_TRUE(matchClock.clockShows(0, 4, 5));
    const uint32_t hurryStart = Clock::tick();
    // Each clock step waits for the first frame more than 1000 ms on: 1008 ms at 8 ms a frame.
    EXPECT_EQ(elapsedSince(playStart), 134 * 1008);
    while (fieldObjects.fallingBombs.empty())
        frame();
    EXPECT_EQ(elapsedSince(hurryStart), 4000);
    EXPECT_EQ(sounds(SoundEffect::HurryWarning), 2);

    // Both stay unharmed by the hurry bombs, so time runs out with two players in.
    for (int i = 0; i < 10000 && scene.is(SceneState::Play); ++i) {
        for (Player& p : playerRoster.players) {
            p.invincible = true;
            p.invincibleSince = Clock::tick();
        }
        frame();
    }
    ASSERT_EQ(scene.current(), SceneState::Result);
    EXPECT_TRUE(matchClock.clockShows(0, 0, 0));
    EXPECT_EQ(playerRoster.winner(), PlayerRoster::NoWinner);
    // All 179 steps from 2:59 to 0:00 make 180432 ms. The hurry and its bombs must not hold up the
    // clock.
    EXPECT_EQ(elapsedSince(playStart), 179 * 1008) << "about three minutes";
    EXPECT_EQ(sounds(SoundEffect::HurryWarning), 2);
    EXPECT_EQ(pixel(96, 34), texel(TextureId::Win, 0, 64));

    // Continue: match 02 on stage 2, no win counted.
    for (int i = 0; i < 30; ++i)
        frame();
    // Without a key the result stays on screen; the next match waits for the confirming key below.
    EXPECT_EQ(scene.current(), SceneState::Result);
    setKey(KeyCode::P, true);
    frame();
    ASSERT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(testMatch.matchCount.ones(), 2);
    EXPECT_EQ(arena.currentStage, 2);
    // A draw credits nobody, though the match number and the stage still move on.
    EXPECT_EQ(playerRoster.players[0].winsOnes + playerRoster.players[1].winsOnes, 0);
    framesUntilSceneChanges(1000);
    EXPECT_EQ(scene.current(), SceneState::Ready);
    frame();
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::Music, 1), 1);
    EXPECT_EQ(pixel(0, 30), texel(TextureId::Stage2, 0, 30));
}

}  // namespace
}  // namespace game_test
