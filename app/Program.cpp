#include "app/Program.h"

#include <ctime>
#include <string>

#include "app/MessageBox.h"
#include "app/OptionsDialog.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "flow/FramePacer.h"
#include "flow/GameFlow.h"
#include "flow/TitleScreen.h"
#include "platform/Clock.h"
#include "platform/DataPath.h"
#include "platform/GameWindow.h"
#include "platform/InputSystem.h"
#include "platform/InstanceGuard.h"
#include "platform/MusicPlayer.h"
#include "platform/PngLoader.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/StartupReport.h"
#include "platform/TerminationSignals.h"
#include "players/CpuPlayer.h"

namespace {

constexpr const char* AlreadyRunningMessage = "アプリケーションは既に起動しています。二重起動しないで下さい。";
constexpr const char* InputFailedMessage = "DirectInputの初期化に失敗";
constexpr const char* GraphicsFailedMessage = "DirectXGraphicsの初期化に失敗";
constexpr const char* MusicFailedMessage = "DirectMusicの初期化に失敗";
constexpr const char* SoundFailedMessage = "DirectSoundの初期化に失敗";

FrameObserver frameObserver = nullptr;

void setWindowIcon(GameWindow& window)
{
    Texture icon;
    if (loadPng(dataPath("resources/ico.png"), icon))
        window.setIcon(icon.texels.data(), icon.width, icon.height);
}

constexpr uint32_t InactiveWaitMs = 250;

void runMainLoop(GameWindow& window, InstanceGuard& guard)
{
    FramePacer pacer;
    long frames = 0;
    for (;;) {
        const WindowEvent event = window.pumpOne();
        if (event == WindowEvent::Quit)
            break;
        if (event == WindowEvent::FocusGained || event == WindowEvent::FocusLost) {
            appActive = event == WindowEvent::FocusGained;
            // The game stands still while inactive, and the synthesiser
            // would be nearly all the CPU it used.
            if (appActive)
                musicPlayer.resume();
            else
                musicPlayer.pause();
            continue;
        }
        if (event == WindowEvent::Handled)
            continue;

        if (renderer.deviceLost && !renderer.restoreDevice())
            window.destroy();
        if (appActive && window.exists()) {
            gameFlow.runFrame();
            if (quitRequested())
                window.destroy();
            pacer.paceFrame();
            ++frames;
            if (frameObserver != nullptr)
                frameObserver(frames);
        }
        if (!window.exists())
            guard.release();
        // Inactive, nothing runs until the window hears something, so the
        // loop need not wake every millisecond to find that out.
        if (!appActive && window.exists() && !renderer.deviceLost)
            window.waitForEvent(InactiveWaitMs);
        else
            Clock::sleep(1);
    }
}

}  // namespace

void setFrameObserver(FrameObserver observer) { frameObserver = observer; }

int runProgram(const LaunchOptions& launch)
{
    // Before any library sets handlers of its own, so that every state
    // answers the same way.
    TerminationSignals::install();

    InstanceGuard guard;
    if (guard.acquire() == InstanceGuard::Outcome::HeldElsewhere) {
        reportProblem("start-up", "another copy of the game is already running for this user");
        showErrorMessage(AlreadyRunningMessage);
        return 0;
    }

    GameWindow window;
    if (!window.create("BLASTPIT")) {
        reportProblem("graphics", std::string("no window could be made: ") + GameWindow::libraryError());
        showErrorMessage(GraphicsFailedMessage);
        return 0;
    }
    window.watchPresenter(&renderer.presenter());
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    for (std::size_t k = 0; k < cpuPlayers.size(); ++k)
        cpuPlayers[k].seed(static_cast<uint32_t>(std::time(nullptr)) + 7919u * static_cast<uint32_t>(k));
    setWindowIcon(window);

    startConfirmed = true;
    windowedMode = false;
    appActive = true;
    totalPlayers = 0;
    joypadCount = 0;
    keyboardPlayers = 0;
    computerPlayers = 0;
    clearQuitRequest();

    if (!inputSystem.init()) {
        reportProblem("input", std::string("the joypad service could not be started: ") + GameWindow::libraryError());
        showErrorMessage(InputFailedMessage);
        return 0;
    }
    joypadCount = inputSystem.joypadsFound();

    computerPlayers = launch.computerPlayers;
    if (launch.skipDialog)
        takeDefaultOptions(launch.windowedMode);
    else
        runOptionsDialog();
    if (TerminationSignals::requested())
        return 0;

    // A cancelled start-up never shows the window, whatever mode was marked.
    if (!startConfirmed) {
        window.keepHidden();
        windowedMode = true;
    } else if (windowedMode) {
        window.placeWindowed();
    } else {
        window.placeFullScreen();
    }

    if (!renderer.init(window, windowedMode)) {
        showErrorMessage(GraphicsFailedMessage);
        return 0;
    }
    if (!musicPlayer.init()) {
        showErrorMessage(MusicFailedMessage);
        return 0;
    }
    if (!soundBank.init()) {
        showErrorMessage(SoundFailedMessage);
        return 0;
    }

    if (!startConfirmed)
        window.destroy();

    titleScreen.init();
    runMainLoop(window, guard);
    return 0;
}
