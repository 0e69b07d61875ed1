#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/GameWindow.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"

namespace {

void postWindowEvent(SDL_Window* window, Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = what;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The next event the pump hands on; SDL may take a pass or two to deliver a posted one.
WindowEvent nextEvent(GameWindow& window)
{
    WindowEvent event = WindowEvent::None;
    for (int pass = 0; pass < 100 && event == WindowEvent::None; ++pass)
        event = window.pumpOne();
    return event;
}

// The pump does not decide what a focus change means; it hands it to the main loop.
TEST(GameWindowTest, FocusChangesAreReportedAsEvents)
{
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    while (window.pumpOne() != WindowEvent::None) {}

    postWindowEvent(window.handle(), SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(nextEvent(window), WindowEvent::FocusLost);
    postWindowEvent(window.handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(nextEvent(window), WindowEvent::FocusGained);
    EXPECT_TRUE(window.exists());

    postWindowEvent(window.handle(), SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(nextEvent(window), WindowEvent::Handled);
    EXPECT_FALSE(window.exists());
    EXPECT_EQ(window.pumpOne(), WindowEvent::Quit);
}

// The compose sequences are kept from the video's input method only while
// it starts: whatever the player's environment named is theirs again after.
TEST(GameWindowTest, TheComposeFileIsThePlayersAgainOnceTheWindowIsMade)
{
    const char* const befores[] = {nullptr, "/home/player/.XCompose", ""};
    for (const char* before : befores) {
        SCOPED_TRACE(before == nullptr ? "unset" : before);
        if (before == nullptr)
            unsetenv("XCOMPOSEFILE");
        else
            setenv("XCOMPOSEFILE", before, 1);
        {
            GameWindow window;
            ASSERT_TRUE(window.create("BLASTPIT"));
            const char* after = getenv("XCOMPOSEFILE");
            if (before == nullptr)
                EXPECT_EQ(after, nullptr);
            else
                EXPECT_STREQ(after, before);
        }
    }
    unsetenv("XCOMPOSEFILE");
}

// Alt+Return reaches the game as F11, even when both keys are let go
// before the next frame reads the keyboard.
TEST(GameWindowTest, AltWithReturnIsReadAsF11)
{
    struct Case {
        SDL_Scancode key;
        Uint16 modifiers;
        bool f11;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_LALT, true},  {SDL_SCANCODE_RETURN, KMOD_RALT, true},
        {SDL_SCANCODE_RETURN, KMOD_NONE, false}, {SDL_SCANCODE_RETURN, KMOD_LCTRL, false},
        {SDL_SCANCODE_A, KMOD_LALT, false},
    };
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    int joypads = 0;
    ASSERT_TRUE(InputDevices::open(joypads));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SDL_GetScancodeName(c.key) << " with modifiers " << c.modifiers);
        while (window.pumpOne() != WindowEvent::None) {}
        uint8_t keys[256];
        InputDevices::readKeyboard(keys);
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(window.handle());
        event.key.keysym.scancode = c.key;
        event.key.keysym.mod = c.modifiers;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        nextEvent(window);
        ASSERT_TRUE(InputDevices::readKeyboard(keys));
        EXPECT_EQ(keys[KeyCode::F11] != 0, c.f11);
    }
    InputDevices::close();
}

}  // namespace
