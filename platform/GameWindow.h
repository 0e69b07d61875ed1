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

// Where the window is made.
enum class WindowPlace {
    Hidden,    // not shown: a start-up that was cancelled
    Windowed,  // shown, at the windowed size in the middle of the display
    FullScreen,
};

// The one top-level window and its event pump.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();

    // Starts the video service; false when none can start.
    static bool startVideo();
    // Makes the window already at its place and, unless hidden, shown: one
    // wait for the window manager instead of one for each move. False when
    // no video service can start or no window can be made.
    bool create(const char* title, WindowPlace place = WindowPlace::Hidden);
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
    void destroy();
    bool exists() const { return window_ != nullptr; }

    // Handles one waiting event, if any: focus changes are reported,
    // Escape and the close button destroy the window.
    WindowEvent pumpOne();
    // Sleeps until an event is waiting or ms have passed.
    void waitForEvent(uint32_t ms);
    // Where a reset of the render targets is reported; set before create()
    // so that the window's first frame is scaled for its place.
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
