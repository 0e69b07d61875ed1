/*
 * Drives the title and result menus through faked keys and pads and checks cursor, scene, sounds
 * and single pixels. The thread through the tests is the latch behind each control: a push acts
 * once, and the control must be seen released in a frame before it acts again. That holds across
 * scenes too, so several tests hold a key while scene.restore() jumps to another menu. Since
 * frame() is what reads the input, a key set and cleared between two frames goes unnoticed.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

namespace game_test {
namespace {

class MenuInputTest : public GameTest {};

TEST_F(MenuInputTest, HeldToggleMovesTheCursorOncePerPush)
{
    // Held for 50 frames, the key still moves the cursor one entry and makes one sound.
    setKey(KeyCode::S, true);
    for (int i = 0; i < 50; ++i)
        frame();
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Options);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 1);
    // The cursor stands at x 110, 20 pixels lower for each entry: y 165 for the first, 185 for the
    // options. The place it left must show the title picture again.
    EXPECT_EQ(pixel(110, 185), texel(TextureId::Icon, 0, 80)) << "cursor beside the options item";
    EXPECT_EQ(pixel(110, 165), texel(TextureId::Title, 110, 165));

    // The frame without a key arms the toggle again, so W counts as a new push.
    setKey(KeyCode::S, false);
    frame();
    setKey(KeyCode::W, true);
    frame();
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Start);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 2);
    EXPECT_EQ(pixel(125, 180), texel(TextureId::Icon, 15, 95));
}

TEST_F(MenuInputTest, TitleFrameShowsPictureAndCursor)
{
    frame();
    EXPECT_EQ(pixel(0, 0), texel(TextureId::Title, 0, 0));
    EXPECT_EQ(pixel(319, 239), texel(TextureId::Title, 319, 239));
    // The first two checks are opposite corners of the 16 by 16 cursor, 110 + 15 and 165 + 15; the
    // pixel at 126 lies just outside and belongs to the title picture.
    EXPECT_EQ(pixel(110, 165), texel(TextureId::Icon, 0, 80));
    EXPECT_EQ(pixel(125, 180), texel(TextureId::Icon, 15, 95));
    EXPECT_EQ(pixel(126, 180), texel(TextureId::Title, 126, 180));
    EXPECT_EQ(pixel(110, 185), texel(TextureId::Title, 110, 185));
}

// One seating and one pair of keys; acts says whether both the toggle and the confirm should work.
// Pads take the first seats, so three players with two pads leave one for the keyboard, who uses
// key set 1.
struct KeyCase {
    const char* name;
    int totalPlayers;
    int joypads;
    uint8_t toggle;
    uint8_t confirm;
    bool acts;
};

TEST_F(MenuInputTest, KeyboardPlayersUseTheirOwnKeys)
{
    const KeyCase cases[] = {
        {"key set 1, W and R", 2, 0, KeyCode::W, KeyCode::R, true},
        {"key set 1, S", 2, 0, KeyCode::S, KeyCode::R, true},
        {"key set 2, I and P", 2, 0, KeyCode::I, KeyCode::P, true},
        {"key set 2, K", 2, 0, KeyCode::K, KeyCode::P, true},
        {"key set 1 after two joypads", 3, 2, KeyCode::W, KeyCode::R, true},
        {"key set 2 is nobody's with one keyboard player", 3, 2, KeyCode::I, KeyCode::P, false},
        {"two joypads, no keyboard", 2, 2, KeyCode::W, KeyCode::R, false},
        {"movement keys do nothing", 2, 0, KeyCode::A, KeyCode::D, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand, with TearDown() at the end of the pass, so that each case begins on the
        // title with no sounds counted. The seating is set afterwards, or SetUp() could undo it.
        SetUp();
        totalPlayers = c.totalPlayers;
        joypadCount = c.joypads;
        input->joypadCount = c.joypads;

        setKey(c.toggle, true);
        frame();
        EXPECT_EQ(titleScreen.cursor != TitleScreen::Start, c.acts);
        EXPECT_EQ(sounds(SoundEffect::MenuMove), c.acts ? 1 : 0);
        setKey(c.toggle, false);
        // Back to the first entry, so that the confirm starts a game; W, for one, has moved the
        // cursor up to quit.
        titleScreen.cursor = TitleScreen::Start;

        setKey(c.confirm, true);
        frame();
        EXPECT_EQ(scene.current(), c.acts ? SceneState::Intro : SceneState::Title);
        EXPECT_EQ(sounds(SoundEffect::MenuConfirm), c.acts ? 1 : 0);
        setKey(c.confirm, false);
        TearDown();
    }
}

TEST_F(MenuInputTest, JoypadTogglesWithTheStickEndsAndConfirmsWithButtonZero)
{
    totalPlayers = 2;
    joypadCount = 2;
    input->joypadCount = 2;

    // One short of the full 1000, so nothing may move.
    input->joypads[1].y = 999;
    frame();
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Start) << "only the end of the axis counts";
    input->joypads[1].y = -1000;
    frame();
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Quit) << "up from the first entry wraps to the last";
    // The centred stick lets go of the toggle before the other pad pushes. Down from the last
    // entry then wraps round to the first.
    input->joypads[1].y = 0;
    frame();
    input->joypads[0].y = 1000;
    frame();
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Start);

    input->joypads[0].buttons[1] = 0x80;
    frame();
    EXPECT_EQ(scene.current(), SceneState::Title) << "button 1 is not confirm";
    input->joypads[0].buttons[0] = 0x80;
    frame();
    EXPECT_EQ(scene.current(), SceneState::Intro);
}

// Down with armed false means a push that has already acted. If a failed read passed for a
// release, the latch would arm again and a confirm still held would act a second time.
TEST_F(MenuInputTest, FailedReadKeepsTheLatches)
{
    // A confirm held from before; the key is up now, but the read fails.
    testMatch.inputs.buttonA[0].down = true;
    testMatch.inputs.buttonA[0].armed = false;
    input->keyboardReadFails = true;
    frame();
    EXPECT_TRUE(testMatch.inputs.buttonA[0].down);
    EXPECT_FALSE(testMatch.inputs.buttonA[0].armed);

    // The first good read finds the key up, which arms the latch but confirms nothing.
    input->keyboardReadFails = false;
    frame();
    EXPECT_FALSE(testMatch.inputs.buttonA[0].down);
    EXPECT_TRUE(testMatch.inputs.buttonA[0].armed);
    EXPECT_EQ(scene.current(), SceneState::Title);
}

TEST_F(MenuInputTest, QuitEndsTheProgramWithoutASound)
{
    titleScreen.cursor = TitleScreen::Quit;
    setKey(KeyCode::R, true);
    frame();
    // Quitting is only a request that can be asked for; the scene itself does not change.
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(scene.current(), SceneState::Title);
    // Only the title's tune, which its first frame starts.
    ASSERT_EQ(AudioLog::events().size(), 1u);
    EXPECT_EQ(AudioLog::count(AudioEvent::Kind::Music, Tune::Title), 1);
}

TEST_F(MenuInputTest, ConfirmHeldIntoTheResultDoesNotActUntilPushedAgain)
{
    setKey(KeyCode::R, true);
    frame();
    ASSERT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(testMatch.matchCount.ones(), 1);

    // Jumps to the result with R still down, so the latch set on the title is the only thing that
    // keeps the match count at 1.
    scene.restore(SceneState::Result);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(scene.current(), SceneState::Result);
    EXPECT_EQ(testMatch.matchCount.ones(), 1);

    // One frame with the key up is enough; the next push starts match 2 and makes the second
    // confirm sound.
    setKey(KeyCode::R, false);
    frame();
    setKey(KeyCode::R, true);
    frame();
    EXPECT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(testMatch.matchCount.ones(), 2);
    EXPECT_EQ(sounds(SoundEffect::MenuConfirm), 2);
}

TEST_F(MenuInputTest, ResultMenuTogglesContinueAndQuits)
{
    startNewGameFromTitle();
    scene.restore(SceneState::Result);
    setKey(KeyCode::I, true);
    frame();
    EXPECT_FALSE(resultScreen.continueSelected);
    EXPECT_EQ(titleScreen.cursor, TitleScreen::Start) << "the title cursor stays where it was";
    setKey(KeyCode::P, true);
    frame();
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(sounds(SoundEffect::MenuConfirm), 0);
}

TEST_F(MenuInputTest, ASecondConfirmInTheSameFrameDoesNotQuit)
{
    // R belongs to key set 1, P and K to key set 2. The first player's confirm starts the game and
    // ends the menu's handling for that frame, so the second player's toggle and confirm have
    // nothing left to act on.
    setKey(KeyCode::R, true);
    setKey(KeyCode::P, true);
    setKey(KeyCode::K, true);
    frame();
    EXPECT_EQ(scene.current(), SceneState::Intro);
    EXPECT_FALSE(quitRequested());
    EXPECT_EQ(sounds(SoundEffect::MenuConfirm), 1);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 0) << "the later player's toggle does not act";
    EXPECT_TRUE(resultScreen.continueSelected);

    // The later player's presses were taken up: still held when the next
    // menu shows, they do nothing until released and pressed again.
    scene.restore(SceneState::Result);
    frame();
    EXPECT_EQ(scene.current(), SceneState::Result);
    EXPECT_FALSE(quitRequested());
    EXPECT_TRUE(resultScreen.continueSelected);
    EXPECT_EQ(sounds(SoundEffect::MenuConfirm), 1);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 0);
}

// Up held from the match into the result moves the cursor only once it has
// been released and pushed again.
TEST_F(MenuInputTest, DirectionHeldFromTheMatchDoesNotMoveTheResultCursor)
{
    startNewGameFromTitle();
    scene.restore(SceneState::Play);
    // A frame of play with both keys down is what takes up the two pushes before the result shows.
    setKey(KeyCode::W, true);
    setKey(KeyCode::I, true);
    frame();
    scene.restore(SceneState::Result);
    AudioLog::clear();
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_TRUE(resultScreen.continueSelected);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 0);
    setKey(KeyCode::W, false);
    frame();
    setKey(KeyCode::W, true);
    frame();
    EXPECT_FALSE(resultScreen.continueSelected);
    EXPECT_EQ(sounds(SoundEffect::MenuMove), 1);
}

}  // namespace
}  // namespace game_test
