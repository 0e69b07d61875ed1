/*
 * Walks through the options and keys screens with single key presses and checks what they do to
 * the settings, the title's tune, the players' keys and the championship. press() is the building
 * block: openOptions() and goToRow() are made of it, and the tests go on from the screen these
 * leave showing. Later tests set options, scene or winner directly where playing up to them would
 * take long. The expected values lean on the defaults of GameOptions, so a changed default shows
 * up here.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <vector>

#include "core/GameOptions.h"

namespace game_test {
namespace {

// The title's options and keys screens, and the championship they set,
// played with the keyboard's first set (W up, S down, A left, D right, R
// confirm, F back).
class OptionsTest : public GameTest {
protected:
    // One frame with the key down and one with it up, so that pressing the same key again counts
    // as a new push.
    void press(uint8_t key)
    {
        setKey(key, true);
        frame();
        setKey(key, false);
        frame();
    }
    // Must start from the title with the cursor on its first entry. A failed check leaves only
    // this helper, and the calling test goes on.
    void openOptions()
    {
        press(KeyCode::S);
        press(KeyCode::R);
        ASSERT_EQ(scene.current(), SceneState::Options);
    }
    // Down to a row of the options screen from its first.
    void goToRow(int row)
    {
        // Counts from the first row, so it is right only just after the screen has been opened.
        for (int i = 0; i < row; ++i)
            press(KeyCode::S);
    }
};

TEST_F(OptionsTest, LeftAndRightChangeEachRowWithinItsRange)
{
    openOptions();
    // The whole of GameOptions is compared, so a key that also changed another row would fail the
    // case.
    struct Case {
        const char* name;
        int row;
        uint8_t key;
        int presses;
        GameOptions expected;
    };
    // Three steps down from the default of 8 give 5. Five steps up would give 13, but the volume
    // stops at MaxVolume.
    GameOptions quieter;
    quieter.musicVolume = 5;
    GameOptions silentEffects;
    silentEffects.effectsVolume = 0;
    GameOptions loudest;
    loudest.musicVolume = GameOptions::MaxVolume;
    // The wins needed start at 0, which is endless: three steps give 3, nine give 9, and the tenth
    // comes back to 0.
    GameOptions three;
    three.winsNeeded = 3;
    GameOptions endlessAgain;
    GameOptions windowed;
    windowed.fullScreen = false;
    // The computer players' strength goes round in both directions: one step up from the default
    // is hard and two are easy; one down is easy and two are hard.
    GameOptions hard;
    hard.cpuLevel = CpuLevel::Hard;
    GameOptions easy;
    easy.cpuLevel = CpuLevel::Easy;
    const Case cases[] = {
        {"music down", 0, KeyCode::A, 3, quieter},
        {"effects stop at silence", 1, KeyCode::A, 12, silentEffects},
        {"music stops at ten", 0, KeyCode::D, 5, loudest},
        {"three wins take the cup", 2, KeyCode::D, 3, three},
        {"past nine wins comes endless", 2, KeyCode::D, 10, endlessAgain},
        {"harder computer players", 3, KeyCode::D, 1, hard},
        {"past hard comes easy", 3, KeyCode::D, 2, easy},
        {"below easy comes hard", 3, KeyCode::A, 2, hard},
        {"window", 4, KeyCode::D, 1, windowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Options and screen are both reset, or a case would begin with the values and the row of
        // the one before it.
        testMatch.options = GameOptions{};
        testMatch.optionsScreen.open();
        goToRow(c.row);
        for (int i = 0; i < c.presses; ++i)
            press(c.key);
        EXPECT_EQ(testMatch.options, c.expected);
    }
    press(KeyCode::F);
    EXPECT_EQ(scene.current(), SceneState::Title);
}

TEST_F(OptionsTest, F11SwitchesTheScreenModeOnAnyScreen)
{
    struct Case {
        const char* name;
        SceneState scene;
        std::vector<uint8_t> keys;
        bool switches;
    };
    const Case cases[] = {
        {"F11 on the title", SceneState::Title, {KeyCode::F11}, true},
        {"F11 in play", SceneState::Play, {KeyCode::F11}, true},
        {"F11 on the options", SceneState::Options, {KeyCode::F11}, true},
        {"F11 with the first set's keys", SceneState::Play, {KeyCode::F11, keySets[0].bomb, keySets[0].up}, true},
        {"no key", SceneState::Title, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Restoring the scene alone would show play without a match having been started.
        if (c.scene == SceneState::Play)
            startNewGameFromTitle();
        scene.restore(c.scene);
        for (uint8_t key : c.keys)
            setKey(key, true);
        // The second frame has the keys still down. Switching on each frame would bring full
        // screen back and fail the check.
        frame();
        frame();
        EXPECT_EQ(testMatch.options.fullScreen, !c.switches) << "held, it switches once";
        TearDown();
    }
}

// The title's tune starts with the title and plays on, once, under the
// options and keys screens; the match's intro stops it for the stage's.
TEST_F(OptionsTest, TheTitlesTunePlaysOnUnderItsMenusUntilTheMatch)
{
    // The tune starts in the title's first frame, so one has to run before it can be checked.
    frame();
    EXPECT_EQ(musicPlayer.currentTune(), Tune::Title);
    openOptions();
    goToRow(static_cast<int>(OptionsScreen::Row::KeySet1));
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Keys);
    press(KeyCode::F);
    ASSERT_EQ(scene.current(), SceneState::Options);
    press(KeyCode::F);
    ASSERT_EQ(scene.current(), SceneState::Title);
    frame();
    // One start and no stop after going through both menus and back: the tune was neither
    // restarted nor cut.
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::Music, Tune::Title), 1);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::MusicStopAll, -1), 0);
    EXPECT_EQ(musicPlayer.currentTune(), Tune::Title);

    // The cursor was left on the options entry, so it has to go up one before the confirm starts a
    // game.
    press(KeyCode::W);
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Intro);
    // -1 means that no tune is playing. The stage's tune is only prepared during the intro and
    // starts once the scene has changed.
    EXPECT_EQ(musicPlayer.currentTune(), -1) << "the intro is the stage's";
    EXPECT_EQ(musicPlayer.preparedTune(), Tune::forStage(1));
    framesUntilSceneChanges(1000);
    frame();
    EXPECT_EQ(musicPlayer.currentTune(), Tune::forStage(1));
}

TEST_F(OptionsTest, AKeyIsReboundRefusedWhenTakenAndTheDefaultsComeBack)
{
    openOptions();
    goToRow(static_cast<int>(OptionsScreen::Row::KeySet1));
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Keys);
    ASSERT_EQ(testMatch.keysScreen.keySet(), 0);

    // Up becomes T.
    press(KeyCode::R);
    ASSERT_TRUE(testMatch.keysScreen.waitingForKey());
    press(0x14);  // T
    EXPECT_EQ(testMatch.options.keys[0].up, 0x14);
    EXPECT_EQ(testMatch.keysScreen.said(), KeysScreen::Said::Set);

    // Left cannot have set 2's bomb key.
    press(KeyCode::S);
    press(KeyCode::R);
    press(KeyCode::P);
    EXPECT_EQ(testMatch.options.keys[0].left, KeyCode::A);
    EXPECT_EQ(testMatch.keysScreen.said(), KeysScreen::Said::Taken);

    // Escape keeps the old key.
    press(KeyCode::R);
    press(KeyCode::Escape);
    EXPECT_FALSE(testMatch.keysScreen.waitingForKey());
    EXPECT_EQ(scene.current(), SceneState::Keys);
    EXPECT_EQ(testMatch.options.keys[0].left, KeyCode::A);

    // Restore the defaults: six rows down from left's.
    for (int i = 0; i < 5; ++i)
        press(KeyCode::S);
    press(KeyCode::R);
    // The whole set is compared, so the T given to up must be gone as well.
    EXPECT_EQ(testMatch.options.keys[0], keySets[0]);
    EXPECT_EQ(testMatch.keysScreen.said(), KeysScreen::Said::Restored);
}

TEST_F(OptionsTest, AReboundKeyWalksThePlayerAndTheOldOneNoLonger)
{
    // Set before the game starts, so that the match is played with the new key from its first
    // frame.
    testMatch.options.keys[0].right = 0x2D;  // X
    startNewGameFromTitle();
    while (!scene.is(SceneState::Play))
        frame();
    const double x = playerRoster.players[0].x;
    setKey(KeyCode::D, true);
    for (int i = 0; i < 10; ++i)
        frame();
    setKey(KeyCode::D, false);
    // Compared exactly, as a player who is not walking must not move at all.
    EXPECT_EQ(playerRoster.players[0].x, x) << "D walks no more";
    setKey(0x2D, true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(playerRoster.players[0].x, x);
}

TEST_F(OptionsTest, TheFirstToTheWinsNeededIsChampionThenTheTitleAndTheCountsStartAgain)
{
    testMatch.options.winsNeeded = 2;
    struct Round {
        int winner;
        SceneState after;
    };
    // Winners are indexes from 0. Player 2 wins, then player 1, and only the second win of player
    // 2 reaches the two needed, so the third round leads to the champion.
    const Round rounds[] = {{1, SceneState::Intro}, {0, SceneState::Intro}, {1, SceneState::Champion}};
    startNewGameFromTitle();
    for (const Round& r : rounds) {
        // The match itself is not played; scene and winner are set by hand, and the result menu
        // does the rest.
        scene.restore(SceneState::Result);
        playerRoster.restoreOutcome(r.winner);
        frame();  // the menu sees the last confirm let go
        press(KeyCode::R);
        ASSERT_EQ(scene.current(), r.after) << "after a win of player " << r.winner + 1;
    }
    EXPECT_EQ(testMatch.championScreen.champion(), 1);
    // The champion screen ignores a confirm at first; after the 150 frames below the same press
    // leads to the title.
    press(KeyCode::R);
    EXPECT_EQ(scene.current(), SceneState::Champion) << "a press meant for the result does not skip it";
    for (int i = 0; i < 150; ++i)
        frame();
    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Title);
    EXPECT_EQ(musicPlayer.currentTune(), Tune::Title) << "the title's tune again";

    press(KeyCode::R);
    ASSERT_EQ(scene.current(), SceneState::Intro);
    // A new game from the title starts again at match 1, and the sum of the two digits is 0 only
    // if both are.
    EXPECT_EQ(testMatch.matchCount.ones(), 1);
    for (const Player& p : playerRoster.players)
        EXPECT_EQ(p.winsOnes + p.winsTens, 0);
}

}  // namespace
}  // namespace game_test
