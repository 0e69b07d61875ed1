/*
 * Runs the game from start-up to exit and checks its exit code, scenes, messages and lock. Some
 * tests call runProgram() in the test process, where a frame observer acts at fixed frame numbers:
 * it pushes events or changes the key script, and copies what it sees into file-level variables.
 * The expectations read those variables after runProgram() has returned. The other tests start the
 * game through ProgramProcess, because they need two copies at once or a damaged data folder, and
 * they look at the exit code and the error output.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/Program.h"
#include "core/ProgramValues.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/TextureId.h"
#include "program/ProgramProcess.h"
#include "program/PushedEvents.h"

namespace fs = std::filesystem;

namespace {

// These texts are searched for byte by byte in the error output, so they must match what the
// program writes exactly, punctuation included.
constexpr const char* AlreadyRunning = "アプリケーションは既に起動しています。二重起動しないで下さい。";
constexpr const char* GraphicsFailed = "画面の初期化に失敗しました";
constexpr const char* MusicFailed = "音楽の初期化に失敗しました。曲のファイルが壊れているか、見つかりません。";
constexpr const char* SoundFailed = "効果音の初期化に失敗しました。効果音のファイルが壊れているか、見つかりません。";

// Atomic because the focus test reads it from a second thread while the loop's thread writes it.
std::atomic<long> framesRun{0};
InputScript script;
// Starts as Title so that a run that ends before frame 700 fails the check that the scene had
// moved on.
SceneState sceneBeforeEscape = SceneState::Title;
SceneState lastScene = SceneState::Title;
bool pausedAfterEscape = false;

// Gives each in-process run its own runtime folder and puts the shared observer, script and frame
// count back, since these outlive a single test.
class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        runtimeDir_ = makeTempFolder("runtime");
        // Must be set before the game starts, in this process or in a child, so that the lock is
        // made in the folder lockHeldIn() is asked about.
        setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        setenv("XDG_DATA_HOME", runtimeDir_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", runtimeDir_.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // The count and the script are globals that keep the values of the test before, such as a
        // key still held down or a high frame number.
        framesRun = 0;
        script = InputScript{};
        script.joypadCount = 0;
    }
    void TearDown() override
    {
        // The hooks are global too: left in place, this test's observer would go on acting in the
        // next test's run.
        setFrameObserver(nullptr);
        InputDevices::useScript(nullptr);
        removeFolder(runtimeDir_);
    }
    std::string runtimeDir_;
};

// The first key set's bomb key over frames 5 to 8: START on the title.
void startFromTheTitle(long frame)
{
    // The key goes down at one frame and up at a later one, so the caller has to pass in each
    // frame number; a skipped 8 would leave it held.
    if (frame == 5)
        script.keys[KeyCode::R] = KeyDown;
    if (frame == 8)
        script.keys[KeyCode::R] = 0;
}

}  // namespace

TEST_F(WholeProgram, StartsOnTheTitleRunsFramesAndEndsOnEscape)
{
    // The observer captures nothing and hands its findings over through the globals. It presses
    // Escape once, at frame 40, so the last frame seen must lie from 40 to 44.
    setFrameObserver([](long frame, const MatchState& match) {
        framesRun = frame;
        lastScene = match.scene.current();
        if (frame == 40)
            pressEscape();
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_GE(framesRun, 40);
    EXPECT_LT(framesRun, 45) << "Escape should end the loop at once";
    EXPECT_EQ(lastScene, SceneState::Title);
    EXPECT_EQ(totalPlayers, 2) << "no display: the dialog's defaults for no joypads";
    // The last composed frame is the title picture.
    const Texture& title = renderer.texture(TextureId::Title);
    // An assertion rather than an expectation, so that the pixel is not read from a picture that
    // failed to load.
    ASSERT_EQ(title.width, 320);
    // The alpha bits are forced on before comparing, as the composed frame is opaque: a texel
    // 0x00123456 is expected as 0xFF123456.
    EXPECT_EQ(renderer.sprite().pixel(5, 5), title.at(5, 5) | 0xFF000000u);
    EXPECT_FALSE(lockHeldIn(runtimeDir_)) << "the lock goes with the window";
}

TEST_F(WholeProgram, EscapeInAMatchPausesItAndClosingTheWindowEndsTheGame)
{
    InputDevices::useScript(&script);
    setFrameObserver([](long frame, const MatchState& match) {
        framesRun = frame;
        startFromTheTitle(frame);
        // By frame 700 the title has been left, so Escape meets a match and not the title, where
        // it would end the program. The scene is noted before the key goes down.
        if (frame == 700) {
            sceneBeforeEscape = match.scene.current();
            script.keys[KeyCode::Escape] = KeyDown;
        }
        if (frame == 702) {
            // Looked at two frames after the key went down, to give the match time to take it in.
            // The loop still has to run on to frame 720, which shows that Escape only paused.
            pausedAfterEscape = match.pause.shown();
            script.keys[KeyCode::Escape] = 0;
        }
        if (frame == 720)
            closeWindow();
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_GE(framesRun, 720);
    EXPECT_NE(sceneBeforeEscape, SceneState::Title);
    EXPECT_TRUE(pausedAfterEscape);
}

namespace {
SceneState sceneWithoutSound = SceneState::Title;
}  // namespace

// No audio output at all: the game says so, shows it on the title and plays
// a match all the same.
TEST_F(WholeProgram, WithoutAnAudioDeviceTheGamePlaysSilently)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv() below may invalidate the pointer getenv() returned. Afterwards
    // the pointer serves only to tell whether the variable was set at all.
    const std::string kept = before != nullptr ? before : "";
    // SDL has no driver of this name, so opening the audio output fails on any machine, with or
    // without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    InputDevices::useScript(&script);
    setFrameObserver([](long frame, const MatchState& match) {
        framesRun = frame;
        startFromTheTitle(frame);
        // The intro and the countdown take some nine seconds.
        if (frame == 1500) {
            sceneWithoutSound = match.scene.current();
            closeWindow();
        }
    });
    // The results are stored first, so the environment is put back before anything is checked and
    // later tests get the driver they expect.
    const int status = runProgram();
    const bool musicSilent = musicPlayer.silent();
    const bool soundSilent = soundBank.silent();
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(status, 0);
    EXPECT_GE(framesRun, 1500);
    EXPECT_EQ(sceneWithoutSound, SceneState::Play);
    EXPECT_TRUE(musicSilent);
    EXPECT_TRUE(soundSilent);
}

namespace {

// At file level because the observer starts the thread and the test body joins it.
std::thread focusThread;
// Plain longs are enough: the thread writes them and the test reads them after join(). A -1 left
// over means that the thread did not get that far.
long framesWhenInactive = -1;
long framesBeforeReactivating = -1;

}  // namespace

TEST_F(WholeProgram, NoFramesRunWhileTheWindowIsInactive)
{
    setFrameObserver([](long frame, const MatchState&) {
        framesRun = frame;
        if (frame == 20) {
            pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
            // Nothing runs in the loop's thread while inactive: another
            // thread gives the focus back.
            focusThread = std::thread([] {
                // The first wait gives the loop time to take the focus event. The count is then
                // read twice, 300 ms apart: 20 both times shows that the loop stood still and was
                // not merely slow to stop.
                SDL_Delay(150);
                framesWhenInactive = framesRun.load();
                SDL_Delay(300);
                framesBeforeReactivating = framesRun.load();
                pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            });
        }
        if (frame == 40)
            pressEscape();
    });
    EXPECT_EQ(runProgram(), 0);
    // The thread has to be joined before the next lines read what it wrote, and before its
    // std::thread object is destroyed or assigned again.
    focusThread.join();
    EXPECT_EQ(framesWhenInactive, 20);
    EXPECT_EQ(framesBeforeReactivating, 20) << "frames ran while the window was inactive";
    EXPECT_GE(framesRun, 40) << "frames run again once the window is active";
}

namespace {
// Each flag starts as the opposite of what is expected, so a run that misses the frame that sets
// it fails.
bool lostAtReset = false;
bool lostAfterReset = true;
bool presentingAfterRestore = false;
}  // namespace

TEST_F(WholeProgram, ALostDeviceIsRestoredAndTheGameGoesOn)
{
    setFrameObserver([](long frame, const MatchState&) {
        framesRun = frame;
        if (frame == 10) {
            // SDL copies the event into its queue, so a local variable will do.
            SDL_Event event{};
            event.type = SDL_RENDER_DEVICE_RESET;
            SDL_PushEvent(&event);
        }
        if (frame == 11)
            lostAtReset = renderer.deviceLost;  // the first present after the reset finds it
        if (frame == 12)
            lostAfterReset = renderer.deviceLost;
        if (frame == 30) {
            presentingAfterRestore = !renderer.deviceLost && renderer.presenter().isOpen();
            pressEscape();
        }
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_GE(framesRun, 30);
    EXPECT_TRUE(lostAtReset);
    EXPECT_FALSE(lostAfterReset) << "restored in the next idle pass";
    EXPECT_TRUE(presentingAfterRestore);
}

TEST_F(WholeProgram, ASecondCopyIsRefusedWhileTheFirstRunsOn)
{
    const std::string workDir = buildFolder();
    ProgramProcess first;
    first.start(workDir, runtimeDir_);
    // A loaded machine can take many seconds to start a copy.
    const Uint64 deadline = SDL_GetTicks64() + 60000;
    // Waits for the lock and not just for the process: a second copy started earlier could take
    // the lock itself and turn the result round.
    while (!lockHeldIn(runtimeDir_) && SDL_GetTicks64() < deadline)
        SDL_Delay(20);
    ASSERT_TRUE(lockHeldIn(runtimeDir_)) << first.errorOutput();

    // A folder of its own for the second copy's error output, so the message checked at the end
    // can only come from the second copy.
    const std::string secondRuntime = runtimeDir_ + "/second";
    fs::create_directory(secondRuntime);
    ProgramProcess second;
    // Same lock folder, separate output file.
    second.start(workDir, runtimeDir_, secondRuntime + "/stderr.txt");
    ASSERT_TRUE(second.waitForExit(60000));
    EXPECT_TRUE(second.exitedNormally);
    EXPECT_EQ(second.exitCode, 1);

    // Still running after 200 ms more. The lock check next to it shows that the refused copy did
    // not take or remove the first one's lock on its way out.
    EXPECT_FALSE(first.waitForExit(200)) << "the first copy runs on";
    EXPECT_TRUE(lockHeldIn(runtimeDir_));
    first.terminate();
    ASSERT_TRUE(first.waitForExit(60000));
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_NE(second.errorOutput().find(AlreadyRunning), std::string::npos) << second.errorOutput();
}

namespace {

// One way to spoil a start-up: the file to damage, how, and the text the game must then write. The
// content is used by Replace alone.
struct BadData {
    const char* name;
    const char* file;
    enum Damage { Remove, Truncate, Replace } damage;
    std::string content;  // for Replace
    const char* message;
};

// GoogleTest finds this by its name and the argument's type, and prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const BadData& bad, std::ostream* out) { *out << bad.name; }

std::string riffWave(const std::string& chunks)
{
    std::string body = "WAVE" + chunks;
    // The RIFF size leaves out the first eight bytes. With one 16-byte format chunk the body is 4
    // + 8 + 16 = 28, so 28 is written and the file is 36 bytes long. The number is copied as it
    // lies in memory, which gives RIFF's byte order on a little-endian machine.
    const uint32_t size = static_cast<uint32_t>(body.size());
    std::string out = "RIFF";
    out.append(reinterpret_cast<const char*>(&size), 4);
    return out + body;
}

// The declared size is a separate argument so that a case can claim more bytes than the chunk
// holds. The id must have four characters, which is why "fmt " ends in a space.
std::string chunk(const char* id, const std::string& content, uint32_t declared)
{
    std::string out(id, 4);
    out.append(reinterpret_cast<const char*>(&declared), 4);
    return out + content;
}

std::string pcmFormat()
{
    // The values have to agree with each other: one channel of 16 bits makes 2 bytes a sample, and
    // 22050 samples a second make 44100 bytes. The fields add up to the 16 bytes the callers
    // declare.
    const uint16_t tag = 1, channels = 1, blockAlign = 2, bits = 16;
    const uint32_t rate = 22050, bytesPerSecond = 44100;
    std::string f;
    f.append(reinterpret_cast<const char*>(&tag), 2);
    f.append(reinterpret_cast<const char*>(&channels), 2);
    f.append(reinterpret_cast<const char*>(&rate), 4);
    f.append(reinterpret_cast<const char*>(&bytesPerSecond), 4);
    f.append(reinterpret_cast<const char*>(&blockAlign), 2);
    f.append(reinterpret_cast<const char*>(&bits), 2);
    return f;
}

class StartUpWithBadData : public ::testing::TestWithParam<BadData> {};

}  // namespace

TEST_P(StartUpWithBadData, ShowsItsMessageAndEndsCleanly)
{
    const BadData& bad = GetParam();
    // The damage is done in a temporary folder, so the data other tests use stays whole.
    const std::string folder = makeTempFolder("data");
    const std::string runtime = makeTempFolder("runtime");
    copyGameData(folder);
    const fs::path target = fs::path(folder) / bad.file;
    // Guards against a wrong path in the table: Remove would do nothing and Replace would create a
    // new file, and the case would then test undamaged data.
    ASSERT_TRUE(fs::exists(target)) << target;
    switch (bad.damage) {
    case BadData::Remove: fs::remove(target); break;
    // Keeps the first half, so the file still begins like a proper picture and breaks off further
    // on.
    case BadData::Truncate: fs::resize_file(target, fs::file_size(target) / 2); break;
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the game starts. An empty content leaves an empty file.
    case BadData::Replace: std::ofstream(target, std::ios::binary | std::ios::trunc) << bad.content; break;
    }

    ProgramProcess game;
    game.start(folder, runtime);
    const bool ended = game.waitForExit(60000);
    game.stop();
    EXPECT_TRUE(ended) << "start-up should have failed";
    EXPECT_TRUE(game.exitedNormally) << "signal " << game.signal << "\n" << game.errorOutput();
    // A refused second copy ends with 1 as well, so the message check below is what tells the
    // failures apart.
    EXPECT_EQ(game.exitCode, 1);
    EXPECT_NE(game.errorOutput().find(bad.message), std::string::npos) << game.errorOutput();
    removeFolder(folder);
    removeFolder(runtime);
}

// The cases go by service: three for pictures, two for tunes, three for effects. The last one
// declares 0x7FFFFFF0 bytes of sound and holds 64. The names become part of the test names, so
// they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EachService, StartUpWithBadData,
    ::testing::Values(
        BadData{"MissingPicture", "img/eye.png", BadData::Remove, "", GraphicsFailed},
        BadData{"TruncatedPicture", "img/title.png", BadData::Truncate, "", GraphicsFailed},
        BadData{"WrongPngSignature", "img/boomdan.png", BadData::Replace, "GIF89a not a png at all", GraphicsFailed},
        BadData{"MissingTune", "bgm/BGM03.mid", BadData::Remove, "", MusicFailed},
        BadData{"EmptyTune", "bgm/BGM01.mid", BadData::Replace, "", MusicFailed},
        BadData{"MissingEffect", "se/SE16.wav", BadData::Remove, "", SoundFailed},
        BadData{"WaveWithoutData", "se/SE02.wav", BadData::Replace, riffWave(chunk("fmt ", pcmFormat(), 16)),
                SoundFailed},
        BadData{"WaveChunkPastTheEnd", "se/SE07.wav", BadData::Replace,
                riffWave(chunk("fmt ", pcmFormat(), 16) + chunk("data", std::string(64, '\0'), 0x7FFFFFF0u)),
                SoundFailed}),
    [](const ::testing::TestParamInfo<BadData>& param) { return std::string(param.param.name); });
