#include <gtest/gtest.h>

#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "support/TestSupport.h"

namespace {

class InputSystemTest : public ::testing::Test {
protected:
    ~InputSystemTest() override
    {
        input.release();
        testing_support::stopScriptingInput();
    }

    InputScript& script = testing_support::scriptInput();
    InputSystem input;
};

TEST_F(InputSystemTest, StartCountsScriptedJoypadsAndResetsTheLatches)
{
    for (int count : {0, 2, 4, 7}) {
        script.joypadCount = count;
        input.buttonAArmed[1] = false;
        input.buttonBDown[2] = true;
        input.toggleArmed[3] = false;
        ASSERT_TRUE(input.init());
        EXPECT_EQ(input.joypadsFound(), std::min(count, 4));
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_FALSE(input.buttonADown[slot] || input.buttonBDown[slot] || input.toggleDown[slot]);
            EXPECT_TRUE(input.buttonAArmed[slot] && input.buttonBArmed[slot] && input.toggleArmed[slot]);
        }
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

    ASSERT_TRUE(input.readJoypad(1));
    EXPECT_EQ(input.joyState[1].x, -1000);
    EXPECT_EQ(input.joyState[1].buttons[0], KeyDown);
    // A record reads joypad k into its own buffer j.
    ASSERT_TRUE(input.readJoypadForRecord(2, 0));
    EXPECT_EQ(input.recordJoyState[0].y, 999);
    EXPECT_EQ(input.joyState[0].y, 0);
    EXPECT_EQ(input.joyState[2].y, 0);

    ASSERT_TRUE(input.readKeyboard());
    EXPECT_EQ(input.keyState[KeyCode::J], KeyDown);
    EXPECT_EQ(input.keyState[KeyCode::Semicolon], KeyDown);
    EXPECT_EQ(input.keyState[KeyCode::A], 0);
}

TEST_F(InputSystemTest, FailedReadsReportFalseAndLeaveTheBuffer)
{
    script.joypadCount = 2;
    script.joypads[0].x = 1000;
    ASSERT_TRUE(input.init());
    input.joyState[0].x = 123;
    input.recordJoyState[3].x = 456;
    input.keyState[KeyCode::W] = KeyDown;
    script.joypadReadFails[0] = true;
    script.keyboardReadFails = true;

    EXPECT_FALSE(input.readJoypad(0));
    EXPECT_FALSE(input.readJoypadForRecord(0, 3));
    EXPECT_FALSE(input.readKeyboard());
    EXPECT_EQ(input.joyState[0].x, 123);
    EXPECT_EQ(input.recordJoyState[3].x, 456);
    EXPECT_EQ(input.keyState[KeyCode::W], KeyDown);

    // Joypads beyond those found, and indexes beyond four, do not read.
    for (int k : {2, 3, 4, -1})
        EXPECT_FALSE(input.readJoypad(k)) << k;
    EXPECT_FALSE(input.readJoypadForRecord(1, 4));

    // Once the device answers again the next read goes through.
    script.joypadReadFails[0] = false;
    EXPECT_TRUE(input.readJoypad(0));
    EXPECT_EQ(input.joyState[0].x, 1000);
}

TEST_F(InputSystemTest, NothingReadsAfterReleaseOrBeforeStart)
{
    EXPECT_FALSE(input.readKeyboard());
    input.release();  // never started: nothing to do
    ASSERT_TRUE(input.init());
    EXPECT_TRUE(input.readKeyboard());
    input.release();
    EXPECT_FALSE(input.readKeyboard());
}

TEST(InputDevicesReal, StartWithNoJoypadsAndAnIdleKeyboard)
{
    testing_support::stopScriptingInput();
    InputSystem input;
    ASSERT_TRUE(input.init());
    EXPECT_EQ(input.joypadsFound(), 0);
    EXPECT_FALSE(input.readJoypad(0));
    input.keyState[KeyCode::Escape] = KeyDown;
    ASSERT_TRUE(input.readKeyboard());
    for (uint8_t key : input.keyState)
        ASSERT_EQ(key, 0);
    input.release();
}

}  // namespace
