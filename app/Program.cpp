#include "app/Program.h"

#include <glib/gi18n.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/FrameLog.h"
#include "app/Language.h"
#include "app/MessageBox.h"
#include "app/OnlineGame.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "flow/FramePacer.h"
#include "flow/MatchState.h"
#include "flow/ReplayReader.h"
#include "flow/ReplayWriter.h"
#include "flow/Replays.h"
#include "platform/Clock.h"
#include "platform/DataPath.h"
#include "platform/Folders.h"
#include "platform/GameWindow.h"
#include "platform/InputSystem.h"
#include "platform/InstanceGuard.h"
#include "platform/KeyCodes.h"
#include "platform/MusicPlayer.h"
#include "platform/PngLoader.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/StartupReport.h"
#include "platform/TerminationSignals.h"

namespace {

// In English, and in the player's language through po/.
constexpr const char* AlreadyRunningMessage = N_("The game is already running. Please do not start it twice.");
constexpr const char* InputFailedMessage = N_("The input devices could not be started.");
constexpr const char* GraphicsFailedMessage = N_("The screen could not be set up.");
constexpr const char* MusicFailedMessage = N_("The music could not be started: a tune file is damaged or missing.");
constexpr const char* SoundFailedMessage = N_(
    "The sound effects could not be started: an effect file is damaged or missing.");

// Null when nobody listens.
FrameObserver frameObserver = nullptr;

// The icon resource's one size.
constexpr PixelSize IconSize{32, 32};

// A picture that cannot be loaded is passed over: the game runs without it, so the error text is
// dropped.
void setWindowIcon(GameWindow& window)
{
    Texture icon;
    std::string ignored;
    if (PngLoader::loadFile(dataPath("resources/ico.png").c_str(), icon, ignored, IconSize))
        window.setIcon(icon.texels.data(), icon.width, icon.height);
}

#ifndef BLASTPIT_VERSION
// Used when the build defines no version. The same text is given to the replay reader and to the
// header of a new recording.
#define BLASTPIT_VERSION "unknown"
#endif

constexpr uint32_t InactiveWaitMs = 250;
// A window size held this long is the one the player chose.
constexpr uint32_t WindowSizeSettlesMs = 500;
// The newest replays kept in the folder.
constexpr std::size_t ReplaysKept = 20;

// Where the frames come from: the devices and the clock, or a replay; and
// the match they are played on.
struct FrameSource {
    MatchState* match = nullptr;
    // The window has been away: the next frame hears of it as a key, which
    // pauses a match and goes into the replay like every key.
    bool windowBack = false;
    // When set, both the inputs and the ticks come from the replay, and the other two members are
    // not used.
    ReplayReader* replay = nullptr;
    ReplayWriter* recording = nullptr;
    InputScript inputs{};
};

// The music and then the effects start after the first frame is shown,
// each after a frame of its own, so that neither holds the window's first
// picture back nor makes one frame long; a file refused then ends the game
// with its message as it would have before the window showed.
class LateAudio {
public:
    bool pending() const { return next_ < Steps; }
    bool refused() const { return refused_; }
    // Starts the next; false when it was refused, which has been shown.
    bool startNext()
    {
        const bool music = next_ == 0;
        ++next_;
        const AudioStart started = music ? musicPlayer.initLate() : soundBank.init();
        if (started != AudioStart::Refused)
            return true;
        refused_ = true;
        next_ = Steps;
        showErrorMessage(_(music ? MusicFailedMessage : SoundFailedMessage));
        return false;
    }
    bool startAll()
    {
        while (pending())
            if (!startNext())
                return false;
        return true;
    }

private:
    static constexpr int Steps = 2;
    int next_ = 0;
    bool refused_ = false;
};

// One frame of play; false when a replay has come to its end.
bool playFrame(FrameSource& source)
{
    if (source.replay == nullptr) {
        const uint32_t now = Clock::tick();
        // A pad plugged in is read from then on, and seated at the title.
        joypadCount = InputDevices::openNewPads();
        InputDevices::capture(source.inputs, joypadCount);
        source.inputs.keys[KeyCode::WindowBack] = source.windowBack ? KeyDown : 0;
        source.windowBack = false;
        if (Replays::step(*source.match, source.inputs, now) && source.recording != nullptr)
            source.recording->frame(now, source.inputs, *source.match);
        return true;
    }
    for (;;) {
        const ReplayReader::Step step = source.replay->next();
        if (step.kind == ReplayReader::Step::Kind::Frame) {
            Replays::step(*source.match, source.replay->inputs(), step.tick);
            return true;
        }
        if (step.kind != ReplayReader::Step::Kind::Digest)
            return false;
    }
}

// Records into a new file in the replays folder, the oldest beyond the
// newest twenty removed; a folder that cannot be written is said once.
void startRecording(ReplayWriter& writer, const ReplayHeader& header)
{
    const std::string folder = Replays::folder();
    if (!makeFolders(folder)) {
        reportProblem("replays", "no replay is kept: the folder " + folder + " cannot be made");
        return;
    }
    char name[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::size_t stamp = std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &local);
    // The tick tells apart two sessions begun in the same second.
    std::snprintf(name + stamp, sizeof name - stamp, "-%08x.replay", static_cast<unsigned>(Clock::tick()));
    std::string error;
    if (!writer.open(folder + "/" + name, header, error)) {
        reportProblem("replays", "no replay is kept: " + folder + "/" + name + ": " + error);
        return;
    }
    ReplayWriter::prune(folder, ReplaysKept);
}

// What the options screen changed comes into force after its frame: the
// volumes at once, the screen mode by moving the window.
void applyOptions(const GameOptions& now, GameOptions& applied, GameWindow& window)
{
    if (now.musicVolume != applied.musicVolume)
        musicPlayer.setVolume(now.musicVolume);
    if (now.effectsVolume != applied.effectsVolume)
        soundBank.setVolume(now.effectsVolume);
    if (now.fullScreen != applied.fullScreen && window.exists()) {
        if (now.fullScreen)
            window.placeFullScreen();
        else
            window.placeWindowed();
    }
    applied = now;
}

// The options the players change in the game are remembered at once; a
// screen mode or a strength that the command line chose is for this run
// only, so it is remembered only once the players change it.
void rememberOptions(Settings& settings, GameOptions& seen, const GameOptions& now)
{
    if (now == seen)
        return;
    GameOptions kept = now;
    if (now.fullScreen == seen.fullScreen)
        kept.fullScreen = settings.options().fullScreen;
    if (now.cpuLevel == seen.cpuLevel)
        kept.cpuLevel = settings.options().cpuLevel;
    seen = now;
    settings.setOptions(kept);
    settings.save();
}

// The window mode's size, kept once the player has settled on one: a drag
// reports many sizes, and only the last is worth a write. A size the
// player never changed is not written at all.
struct WindowSizeKeeper {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t changedAt = 0;
    bool pending = false;

    explicit WindowSizeKeeper(const GameWindow& window) : width(window.windowedWidth()), height(window.windowedHeight())
    {}

    void note(Settings& settings, const GameWindow& window)
    {
        const uint32_t now = Clock::tick();
        if (window.windowedWidth() != width || window.windowedHeight() != height) {
            width = window.windowedWidth();
            height = window.windowedHeight();
            changedAt = now;
            pending = true;
            return;
        }
        if (pending && now - changedAt >= WindowSizeSettlesMs)
            keep(settings);
    }
    void keep(Settings& settings)
    {
        if (!pending)
            return;
        pending = false;
        settings.setWindowSize(width, height);
        settings.save();
    }
};

// settings: where the options are remembered; none while a replay plays.
void runMainLoop(GameWindow& window, InstanceGuard& guard, FrameSource& source, Settings* settings, LateAudio& audio)
{
    WindowSizeKeeper windowSize(window);
    GameOptions seen = source.match->options;
    GameOptions applied = source.match->options;
    applied.musicVolume = -1;
    applied.effectsVolume = -1;
    applied.fullScreen = !windowedMode;
    applyOptions(source.match->options, applied, window);
    FramePacer pacer;
    FrameLog frameLog;
    long frames = 0;
    bool firstPass = true;
    for (;;) {
        // The first frame goes out before the window's first events are
        // read: reading them asks the display several things, and none of
        // them changes that frame.
        const WindowEvent event = firstPass ? WindowEvent::None : window.pumpOne();
        firstPass = false;
        if (event == WindowEvent::Quit)
            break;
        if (event == WindowEvent::FocusGained || event == WindowEvent::FocusLost) {
            appActive = event == WindowEvent::FocusGained;
            source.windowBack = source.windowBack || event == WindowEvent::FocusLost;
            // The game stands still while inactive, and its tune holds with it.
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
        const bool playing = appActive && window.exists();
        if (playing) {
            if (!playFrame(source) || quitRequested())
                window.destroy();
            applyOptions(source.match->options, applied, window);
            if (settings != nullptr) {
                rememberOptions(*settings, seen, source.match->options);
                windowSize.note(*settings, window);
            }
            pacer.paceFrame();
            ++frames;
            frameLog.note(frames, renderer.sprite());
            if (frameObserver != nullptr)
                frameObserver(frames, *source.match);
            if (audio.pending()) {
                if (!audio.startNext())
                    window.destroy();
                // The volumes reach the device it opened.
                applied.musicVolume = -1;
                applied.effectsVolume = -1;
            }
        }
        if (!window.exists()) {
            // Closed in the middle of a drag, the last size still counts.
            if (settings != nullptr) {
                windowSize.note(*settings, window);
                windowSize.keep(*settings);
            }
            guard.release();
        }
        // Inactive, nothing runs until the window hears something, so the
        // loop need not wake every millisecond to find that out. A frame
        // played has slept its pacing already: one wake a frame is enough.
        if (!appActive && window.exists() && !renderer.deviceLost)
            window.waitForEvent(InactiveWaitMs);
        else if (!playing)
            Clock::sleep(1);
    }
}

}  // namespace

// Holds one observer at a time; a null pointer turns the calls off.
void setFrameObserver(FrameObserver observer) { frameObserver = observer; }

int runProgram(const LaunchOptions& asked)
{
    // The dialog may choose to play online.
    LaunchOptions launch = asked;
    // Before any library sets handlers of its own, so that every state
    // answers the same way.
    TerminationSignals::install();
    // Before the first text that a player reads.
    Language::start();

    if (launch.verifyReplay)
        return Replays::verify(launch.replayFile, BLASTPIT_VERSION);
    ReplayReader replay;
    if (!launch.replayFile.empty()) {
        std::string error;
        if (!replay.open(launch.replayFile, BLASTPIT_VERSION, error)) {
            std::fprintf(stderr, "blastpit: %s: %s\n", launch.replayFile.c_str(), error.c_str());
            return 2;
        }
    }

    InstanceGuard guard;
    if (guard.acquire() == InstanceGuard::Outcome::HeldElsewhere) {
        reportProblem("start-up", "another copy of the game is already running for this user");
        showErrorMessage(_(AlreadyRunningMessage));
        return StartupFailedStatus;
    }

    // The pictures decode while the window system is spoken to.
    renderer.beginLoadingTextures();
    if (!GameWindow::startVideo()) {
        reportProblem("graphics", std::string("no window could be made: ") + GameWindow::libraryError());
        showErrorMessage(_(GraphicsFailedMessage));
        return StartupFailedStatus;
    }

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
        showErrorMessage(_(InputFailedMessage));
        return StartupFailedStatus;
    }
    joypadCount = inputSystem.joypadsFound();

    // A replay brings its own players and options, and leaves the player's
    // settings as they are.
    Settings settings;
    if (launch.replayFile.empty()) {
        settings.load(Settings::defaultPath());
        chooseStartOptions(launch, settings);
    } else {
        takeDefaultOptions(launch.windowedMode);
    }
    if (TerminationSignals::requested())
        return 0;

    // Made once the start-up options are known, already in its place.
    GameWindow window;
    window.watchPresenter(&renderer.presenter());
    // The window comes back at the size the player last gave it.
    if (launch.replayFile.empty())
        window.setWindowedSize(settings.windowWidth(), settings.windowHeight());
    // A cancelled start-up never shows the window, whatever mode was marked.
    if (!startConfirmed)
        windowedMode = true;
    const WindowPlace place = !startConfirmed ? WindowPlace::Hidden
                              : windowedMode  ? WindowPlace::Windowed
                                              : WindowPlace::FullScreen;
    if (!window.create("BLASTPIT", place)) {
        reportProblem("graphics", std::string("no window could be made: ") + GameWindow::libraryError());
        showErrorMessage(_(GraphicsFailedMessage));
        return StartupFailedStatus;
    }
    // Watching a replay, Escape ends it; playing, the game reads it.
    window.setEscapeCloses(!launch.replayFile.empty());
    setWindowIcon(window);

    if (!renderer.init(window, windowedMode)) {
        showErrorMessage(_(GraphicsFailedMessage));
        return StartupFailedStatus;
    }
    // Without a device, or a mixer that plays Ogg Vorbis, the game plays on
    // silently, as said on standard error and on the title; broken data is
    // refused. A start that shows no window of its own, or plays online,
    // has it all checked before it goes on.
    LateAudio audio;
    if ((!startConfirmed || launch.online != LaunchOptions::Online::Local) && !audio.startAll())
        return StartupFailedStatus;

    if (!startConfirmed)
        window.destroy();
    if (launch.online != LaunchOptions::Online::Local)
        return runOnlineGame(launch, window, settings.options());

    const auto match = std::make_unique<MatchState>();
    FrameSource source;
    source.match = match.get();
    ReplayWriter recording;
    if (!launch.replayFile.empty()) {
        Replays::startSession(*match, replay.header());
        source.replay = &replay;
    } else {
        const Seating seating{totalPlayers, joypadCount, keyboardPlayers, computerPlayers};
        GameOptions options = settings.options();
        options.fullScreen = !windowedMode;
        options.cpuLevel = launch.cpuLevel.value_or(options.cpuLevel);
        const ReplayHeader header = Replays::headerFor(BLASTPIT_VERSION, seating, options,
                                                       static_cast<uint32_t>(std::time(nullptr)), Clock::tick());
        Replays::startSession(*match, header);
        if (startConfirmed)
            startRecording(recording, header);
        source.recording = &recording;
    }
    // A cancelled start remembers nothing.
    Settings* remembered = launch.replayFile.empty() && startConfirmed ? &settings : nullptr;
    runMainLoop(window, guard, source, remembered, audio);
    if (remembered != nullptr)
        remembered->save();
    recording.finish();
    if (recording.failed())
        reportProblem("replays", "the replay of this session ends early: the disk took no more of it");
    return audio.refused() ? StartupFailedStatus : 0;
}
