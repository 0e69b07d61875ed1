#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/GameWindow.h"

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

}  // namespace
