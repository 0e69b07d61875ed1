#include "platform/GameWindow.h"

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "platform/Clock.h"
#include "platform/DisplayLoss.h"
#include "platform/InputDevices.h"
#include "platform/ScreenPresenter.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowClass.h"

// Last, and without the X headers' macro that would rename WindowEvent::None.
#include <SDL_syswm.h>
#undef None

namespace {

// Puts a window that is not shown yet at (x, y) with the size w x h on an X
// display; false elsewhere. SDL's own move and resize each wait up to 100 ms
// for a window manager to answer, which it does not for a window it does not
// manage yet; without one the request is needed, with one it does no harm.
bool placeHiddenWindow(SDL_Window* window, int x, int y, int w, int h)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(w),
                      static_cast<unsigned>(h));
    XFlush(info.info.x11.display);
    return true;
}

// Set once the start-up dialog is gone: its toolkit puts in handlers of its
// own when it opens the display.
void watchForLostDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        DisplayLoss::watchGameConnection(info.info.x11.display);
}

// Twice the frame, until the player makes it another size.
constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;
// One whole picture.
constexpr int SmallestWidth = 320;
constexpr int SmallestHeight = 240;
}  // namespace

GameWindow::GameWindow() : windowedWidth_(WindowWidth), windowedHeight_(WindowHeight) {}

GameWindow::~GameWindow() { destroy(); }

void GameWindow::setWindowedSize(int width, int height)
{
    if (width < SmallestWidth || height < SmallestHeight)
        return;
    SDL_Rect usable{0, 0, 0, 0};
    const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 && (width > usable.w || height > usable.h))
        return;
    windowedWidth_ = width;
    windowedHeight_ = height;
}

bool GameWindow::startVideo()
{
    // The desktop matches the window to blastpit.desktop and its icon by
    // this name, whatever the executable is called. This SDL reads it from
    // the environment only, before the video starts.
    setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, 1);
    // The video opens an input method for typed text, which the game never
    // asks for: it reads keys. Left to the locale, the method reads every
    // compose sequence there is, half a megabyte held for the whole run;
    // given none, it holds none. Only while the video starts: a dialog
    // shown later composes as usual.
    const char* composeFile = getenv("XCOMPOSEFILE");
    const std::string composeBefore = composeFile != nullptr ? composeFile : "";
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (composeFile != nullptr)
        setenv("XCOMPOSEFILE", composeBefore.c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
    return started;
}

bool GameWindow::create(const char* title, WindowPlace place)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !startVideo())
        return false;
    // The place as placeWindowed() and placeFullScreen() would give it, on
    // the display the window would be centred on. Made there, a full-screen
    // window is as large as the display even when no window manager
    // resizes it.
    constexpr int FirstDisplay = 0;
    int x = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(FirstDisplay));
    int y = x;
    int w = windowedWidth_;
    int h = windowedHeight_;
    uint32_t flags = ScreenPresenter::windowFlags();
    fullScreen_ = place == WindowPlace::FullScreen;
    SDL_DisplayMode desktop;
    SDL_Rect bounds{0, 0, 0, 0};
    if (fullScreen_) {
        // Not made borderless as well: a window manager asked for that at
        // once makes SDL wait its whole 100 ms; full screen has no border.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (SDL_GetDesktopDisplayMode(FirstDisplay, &desktop) == 0 &&
            SDL_GetDisplayBounds(FirstDisplay, &bounds) == 0) {
            x = bounds.x;
            y = bounds.y;
            w = desktop.w;
            h = desktop.h;
        }
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (place == WindowPlace::Hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (presenter_ != nullptr)
        presenter_->setWholeFactor(!fullScreen_);
    // Making a shown window waits on the display (a full-screen one until
    // the window manager has it in place), so a display lost meanwhile must
    // already end the game; the refused-request watch needs the window's
    // own connection and follows.
    if (place != WindowPlace::Hidden)
        DisplayLoss::watch();
    window_ = SDL_CreateWindow(title, x, y, w, h, flags);
    if (window_ == nullptr)
        return false;
    if (place == WindowPlace::Windowed)
        SDL_SetWindowMinimumSize(window_, SmallestWidth, SmallestHeight);
    SDL_ShowCursor(SDL_DISABLE);
    quitPosted_ = false;
    if (place != WindowPlace::Hidden) {
        watchForLostDisplay(window_);
        SDL_RaiseWindow(window_);
    }
    return true;
}

const char* GameWindow::libraryError() { return SDL_GetError(); }

void GameWindow::setIcon(const uint32_t* argb, int width, int height)
{
    if (window_ == nullptr || argb == nullptr)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

void GameWindow::placeWindowed()
{
    if (window_ == nullptr)
        return;
    watchForLostDisplay(window_);
    fullScreen_ = false;
    if (presenter_ != nullptr)
        presenter_->setWholeFactor(true);
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowMinimumSize(window_, SmallestWidth, SmallestHeight);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void GameWindow::placeFullScreen()
{
    if (window_ == nullptr)
        return;
    watchForLostDisplay(window_);
    fullScreen_ = true;
    if (presenter_ != nullptr)
        presenter_->setWholeFactor(false);
    // Desktop full screen: the display keeps its own mode and the picture
    // is scaled into it. The window is first made as large as the display
    // itself and put on it, because without a window manager nobody else
    // resizes or moves it; once full screen, SDL no longer moves it.
    SDL_DisplayMode desktop;
    SDL_Rect bounds{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && SDL_GetDisplayBounds(display, &bounds) == 0) {
        SDL_SetWindowBordered(window_, SDL_FALSE);
        if (!placeHiddenWindow(window_, bounds.x, bounds.y, desktop.w, desktop.h))
            SDL_SetWindowSize(window_, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(window_);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_RaiseWindow(window_);
}

void GameWindow::destroy()
{
    if (window_ == nullptr)
        return;
    // The window takes its renderer with it, so the presenter lets go first.
    if (presenter_ != nullptr)
        presenter_->close();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    quitPosted_ = true;
    SDL_ShowCursor(SDL_ENABLE);
}

void GameWindow::waitForEvent(uint32_t ms)
{
    // Manual time moves only as the game's own sleeps move it.
    if (Clock::isManual()) {
        Clock::sleep(1);
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

WindowEvent GameWindow::pumpOne()
{
    if (quitPosted_) {
        quitPosted_ = false;
        return WindowEvent::Quit;
    }
    if (TerminationSignals::requested() && window_ != nullptr) {
        destroy();
        return WindowEvent::Handled;
    }
    SDL_Event event;
    if (SDL_PollEvent(&event) == 0)
        return WindowEvent::None;

    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: destroy(); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            return WindowEvent::FocusGained;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            return WindowEvent::FocusLost;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            destroy();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && presenter_ != nullptr)
            presenter_->markExposed();
        // The size the player gives the window is the one it comes back to.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullScreen_ &&
            (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0)
            setWindowedSize(event.window.data1, event.window.data2);
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE && escapeCloses_)
            destroy();
        InputDevices::noteKeyDown(event.key.keysym.scancode);
        // Alt+Return asks what F11 asks. Taken as one key at its press, the
        // two cannot fall on either side of a frame's read of the keys.
        if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)
            InputDevices::noteKeyDown(SDL_SCANCODE_F11);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        if (presenter_ != nullptr)
            presenter_->markLost();
        break;
    default: break;
    }
    return WindowEvent::Handled;
}
