/*
 * Checks how pads and the keyboard reach the game's buffers, by two routes. The fixture tests
 * drive an InputSystem from an InputScript, a shared record of pad counts, states and failures
 * that a test fills before init() and may change between reads. Others go through InputDevices to
 * SDL, with virtual joysticks for pads, and need the scripting to be off, so the fixture's
 * destructor ends it. A table test on its own steps a ButtonLatch through lists of readings.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/InputDevices.h"
#include "platform/InputState.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "support/TestSupport.h"

namespace {

class InputSystemTest : public ::testing::Test {
protected:
    // The body runs while the members are still alive, and releases before the scripting stops, so
    // what init() opened under the script is also closed under it. Some tests have released
    // already or never started, so release() has to bear being called again.
    ~InputSystemTest() override
    {
        input.release();
        testing_support::stopScriptingInput();
    }

    // Declared before input because members are built in this order: the scripting is on by the
    // time the InputSystem exists. Being a reference, it lets a test change what the next read
    // sees.
    InputScript& script = testing_support::scriptInput();
    InputSystem input;
    InputState state;
};

TEST_F(InputSystemTest, StartCountsScriptedJoypads)
{
    // 7 is the count past the limit: min(7, 4) expects 4. init() runs again on the same system
    // with no release() between, so each start has to count afresh.
    for (int count : {0, 2, 4, 7}) {
        script.joypadCount = count;
        ASSERT_TRUE(input.init());
        EXPECT_EQ(input.joypadsFound(), std::min(count, 4));
    }
}

TEST_F(InputSystemTest, ReadsCopyTheDevicesIntoTheirBuffers)
{
    script.joypadCount = 3;
    script.joypads[1].x = -1000;
    script.joypads[1].buttons[0] = KeyDown;
    script.joypads[2].y = 999;
    script.keys[KeyCode::J] = KeyDown;
    script.keys[KeyCode::Semicolon] = KeyDown;
    ASSERT_TRUE(input.init());

    ASSERT_TRUE(input.readJoypad(1, state.joyState[1]));
    EXPECT_EQ(state.joyState[1].x, -1000);
    EXPECT_EQ(state.joyState[1].buttons[0], KeyDown);
    // A record reads joypad k into its own buffer j.
    ASSERT_TRUE(input.readJoypad(2, state.recordJoyState[0]));
    EXPECT_EQ(state.recordJoyState[0].y, 999);
    // The 999 may land only in the buffer that was passed in. Neither joyState[0], which shares
    // the record buffer's index, nor joyState[2], which shares the pad's, may change.
    EXPECT_EQ(state.joyState[0].y, 0);
    EXPECT_EQ(state.joyState[2].y, 0);

    ASSERT_TRUE(input.readKeyboard(state.keyState));
    EXPECT_EQ(state.keyState[KeyCode::J], KeyDown);
    EXPECT_EQ(state.keyState[KeyCode::Semicolon], KeyDown);
    EXPECT_EQ(state.keyState[KeyCode::A], 0);
}

TEST_F(InputSystemTest, FailedReadsReportFalseAndLeaveTheBuffer)
{
    script.joypadCount = 2;
    script.joypads[0].x = 1000;
    ASSERT_TRUE(input.init());
    // The buffers start with values the script does not hold, 123 and 456 against its 1000, so a
    // failed read that copied or cleared anything would show.
    state.joyState[0].x = 123;
    state.recordJoyState[3].x = 456;
    state.keyState[KeyCode::W] = KeyDown;
    // Set after init(), so that the start succeeds and only the reads fail.
    script.joypadReadFails[0] = true;
    script.keyboardReadFails = true;

    EXPECT_FALSE(input.readJoypad(0, state.joyState[0]));
    EXPECT_FALSE(input.readJoypad(0, state.recordJoyState[3]));
    EXPECT_FALSE(input.readKeyboard(state.keyState));
    EXPECT_EQ(state.joyState[0].x, 123);
    EXPECT_EQ(state.recordJoyState[3].x, 456);
    EXPECT_EQ(state.keyState[KeyCode::W], KeyDown);

    // Joypads beyond those found, and indexes beyond four, do not read.
    JoypadState scratch;
    for (int k : {2, 3, 4, -1})
        EXPECT_FALSE(input.readJoypad(k, scratch)) << k;

    // Once the device answers again the next read goes through.
    script.joypadReadFails[0] = false;
    EXPECT_TRUE(input.readJoypad(0, state.joyState[0]));
    EXPECT_EQ(state.joyState[0].x, 1000);
}

// A real pad, SDL's virtual one, pulled out while its stick is held: its
// reads give a pad with nothing held, not the last state kept for ever.
TEST(JoypadDevicesTest, AnUnpluggedPadReadsAsHoldingNothing)
{
    // SDL counts these starts, so the virtual pad can be attached before InputDevices::open(), and
    // the matching quit at the end gives up only this test's hold.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    // SDL's virtual setters take an open joystick, so the test needs a handle of its own besides
    // whatever InputDevices opens.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    int found = 0;
    ASSERT_TRUE(InputDevices::open(found));
    ASSERT_EQ(found, 1);

    // SDL applies virtual values only at its next joystick update. None is asked for here, so
    // readJoypad() has to bring them in itself. Full deflection, 32767 in SDL, must come out as
    // 1000.
    SDL_JoystickSetVirtualAxis(stick, 0, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualButton(stick, 0, SDL_PRESSED);
    JoypadState state;
    ASSERT_TRUE(InputDevices::readJoypad(0, state));
    ASSERT_EQ(state.x, 1000);
    ASSERT_TRUE(isDown(state.buttons[0]));

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    // state still holds x = 1000 and the pressed button, so the first read must overwrite them and
    // still return true, unlike the scripted failure, which returns false and leaves the buffer
    // alone. Reading three times shows that the empty state lasts.
    for (int read = 0; read < 3; ++read) {
        SCOPED_TRACE(read);
        EXPECT_TRUE(InputDevices::readJoypad(0, state));
        EXPECT_EQ(state.x, 0);
        EXPECT_EQ(state.y, 0);
        EXPECT_FALSE(isDown(state.buttons[0]));
    }

    InputDevices::close();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

TEST_F(InputSystemTest, NothingReadsAfterReleaseOrBeforeStart)
{
    EXPECT_FALSE(input.readKeyboard(state.keyState));
    input.release();  // never started: nothing to do
    ASSERT_TRUE(input.init());
    EXPECT_TRUE(input.readKeyboard(state.keyState));
    input.release();
    EXPECT_FALSE(input.readKeyboard(state.keyState));
}

TEST(ButtonLatchTest, APressActsOnceUntilReleasedAndAHeldOverPressWaitsForTheRelease)
{
    struct Case {
        const char* name;
        bool heldOver;  // taken as used before the first reading
        std::vector<bool> readings;
        std::vector<bool> acts;
    };
    // In the third case the press is already used, so both down readings give false, the up
    // reading arms the latch again and the last press acts. In the fourth nothing was down to use
    // up, so the first press acts.
    const Case cases[] = {
        {"held down acts once", false, {true, true, true}, {true, false, false}},
        {"released and pressed again acts again", false, {true, false, true}, {true, false, true}},
        {"held over waits for the release", true, {true, true, false, true}, {false, false, false, true}},
        {"up when taken over acts at once", true, {false, true}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonLatch latch;
        // takeHeldAsUsed() goes by the level the latch has at that moment, so the first reading
        // must be in place before the call.
        latch.down = c.readings.front();
        if (c.heldOver)
            latch.takeHeldAsUsed();
        std::vector<bool> acts;
        for (bool down : c.readings) {
            latch.down = down;
            // pressedNow() uses up the press it reports, so it is called exactly once for each
            // reading: three down readings give true, false, false.
            acts.push_back(latch.pressedNow());
        }
        EXPECT_EQ(acts, c.acts);
    }
}

TEST(InputDevicesReal, StartWithNoJoypadsAndAnIdleKeyboard)
{
    testing_support::stopScriptingInput();
    InputSystem input;
    InputState state;
    ASSERT_TRUE(input.init());
    EXPECT_EQ(input.joypadsFound(), 0);
    EXPECT_FALSE(input.readJoypad(0, state.joyState[0]));
    // A stale press in the buffer: an idle keyboard must overwrite it with 0 rather than just
    // leave the buffer as it was.
    state.keyState[KeyCode::Escape] = KeyDown;
    ASSERT_TRUE(input.readKeyboard(state.keyState));
    for (uint8_t key : state.keyState)
        ASSERT_EQ(key, 0);
    input.release();
}

}  // namespace

namespace {

// SDL's virtual joysticks stand in for pads plugged in and pulled out.
int plugVirtualPad() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 1); }

TEST(InputDevicesReal, PadsPluggedInLaterTakeTheNextSlotsAndAPadThatComesBackItsOwn)
{
    testing_support::stopScriptingInput();
    InputSystem input;
    ASSERT_TRUE(input.init());
    ASSERT_EQ(input.joypadsFound(), 0);
    EXPECT_EQ(InputDevices::openNewPads(), 0) << "nothing plugged in";

    ASSERT_GE(plugVirtualPad(), 0) << SDL_GetError();
    // openNewPads() returns the slots in use so far, not the pads it has just opened. Here it goes
    // 0, 1, still 1 while the pad is out, 1 when it is back, then 4.
    EXPECT_EQ(InputDevices::openNewPads(), 1);
    EXPECT_EQ(input.joypadSlots(), 1);
    JoypadState state;
    EXPECT_TRUE(input.readJoypad(0, state));

    // Pulled out and plugged in again: the same slot, no new one.
    SDL_JoystickDetachVirtual(0);
    EXPECT_EQ(InputDevices::openNewPads(), 1);
    ASSERT_GE(plugVirtualPad(), 0) << SDL_GetError();
    EXPECT_EQ(InputDevices::openNewPads(), 1);

    // Four slots at most, however many are plugged in.
    for (int i = 0; i < 4; ++i)
        ASSERT_GE(plugVirtualPad(), 0) << SDL_GetError();
    // One pad was in and four more were plugged in, so five compete and the fifth gets no slot.
    EXPECT_EQ(InputDevices::openNewPads(), 4);
    EXPECT_EQ(input.joypadSlots(), 4);
    // Goes from the last index down, since detaching a pad moves those after it to lower indexes.
    // It comes before release(), while SDL's joysticks are still running.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        SDL_JoystickDetachVirtual(i);
    input.release();
}

}  // namespace
