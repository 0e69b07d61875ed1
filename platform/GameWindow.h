#pragma once
#include <cstdint>

struct SDL_Window;

// What one pass of the event pump found.
enum class WindowEvent {
    None,     // nothing was waiting
    Handled,  // an event was handled; look again
    FocusGained,
    FocusLost,
    Quit,  // the window was destroyed: the main loop ends
};

class ScreenPresenter;

// The one top-level window and its event pump.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();

    // Creates the window hidden; false when no video service can start.
    bool create(const char* title);
    void setIcon(const uint32_t* argb, int width, int height);
    // A resizable window of the last windowed size, the picture at the
    // largest whole factor; or the whole display.
    void placeWindowed();
    void placeFullScreen();
    // The window mode's size, as the player last left it or as remembered;
    // a size below one whole picture or beyond the display is not taken.
    void setWindowedSize(int width, int height);
    int windowedWidth() const { return windowedWidth_; }
    int windowedHeight() const { return windowedHeight_; }
    void keepHidden();
    void destroy();
    bool exists() const { return window_ != nullptr; }

    // Handles one waiting event, if any: focus changes are reported,
    // Escape and the close button destroy the window.
    WindowEvent pumpOne();
    // Sleeps until an event is waiting or ms have passed.
    void waitForEvent(uint32_t ms);
    // Where a reset of the render targets is reported.
    void watchPresenter(ScreenPresenter* presenter) { presenter_ = presenter; }
    // Escape closes the window (a replay being watched); otherwise the game
    // reads it like any key, to pause a match or to leave the title.
    void setEscapeCloses(bool closes) { escapeCloses_ = closes; }

    SDL_Window* handle() const { return window_; }
    // The platform library's own words for its last failure.
    static const char* libraryError();

private:
    SDL_Window* window_ = nullptr;
    ScreenPresenter* presenter_ = nullptr;
    bool quitPosted_ = false;
    bool escapeCloses_ = false;
    bool fullScreen_ = false;
    int windowedWidth_;
    int windowedHeight_;
};
