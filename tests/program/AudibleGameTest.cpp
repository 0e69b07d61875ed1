#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/Program.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/AudioLog.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/SoundEffectId.h"
#include "program/ProgramProcess.h"
#include "program/PushedEvents.h"

namespace {

InputScript script;

// Loudest 16-bit sample in each half second of interleaved stereo at 44.1 kHz.
std::vector<int> halfSecondPeaks(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<int> peaks;
    constexpr size_t samplesPerHalfSecond = 44100;
    std::vector<int16_t> block(samplesPerHalfSecond);
    while (in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * 2))) {
        int peak = 0;
        for (int16_t s : block)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        peaks.push_back(peak);
    }
    return peaks;
}

std::vector<int16_t> allSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

std::string streamFile;

// Seconds of sound written so far. The disk driver falls behind the clock on
// a busy machine, so the steps of a test are timed by what it has written.
double streamSeconds()
{
    struct stat written {};
    return stat(streamFile.c_str(), &written) == 0 ? static_cast<double>(written.st_size) / (44100.0 * 4) : 0.0;
}

// Waits for seconds more of written sound, or a minute of the clock should
// the sound stop.
void waitForSound(double seconds)
{
    const double until = streamSeconds() + seconds;
    const uint32_t deadline = SDL_GetTicks() + 60000;
    while (streamSeconds() < until && static_cast<int32_t>(deadline - SDL_GetTicks()) > 0)
        SDL_Delay(10);
}

// Points the mixer at a file instead of a sound card, in a folder of its own.
struct DiskAudio {
    std::string folder = makeTempFolder("audio");
    std::string output = folder + "/audio.raw";

    DiskAudio()
    {
        streamFile = output;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    ~DiskAudio()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        removeFolder(folder);
    }
};

}  // namespace

// The real mixer, synthesizer and soundfont, written to a file instead of a
// sound card: the title's tune, then the intro's effects without it, then
// the stage tune are heard.
TEST(AudibleGame, TheTitlesTuneTheIntroAndTheStageTuneAreHeard)
{
    const DiskAudio audio;
    script = InputScript{};
    InputDevices::useScript(&script);
    static double confirmedAt = -1.0;
    static uint32_t confirmTick = 0;
    setFrameObserver([](long frame, const MatchState&) {
        if (frame == 200) {
            script.keys[KeyCode::R] = KeyDown;
            confirmedAt = streamSeconds();
            confirmTick = SDL_GetTicks();
        }
        if (frame == 204)
            script.keys[KeyCode::R] = 0;
        // Intro 3.6 s, then 5 s of countdown with the tune, with time to
        // spare; a minute at most should the sound stop.
        if (confirmedAt >= 0.0 && (streamSeconds() - confirmedAt > 8.6 || SDL_GetTicks() - confirmTick > 60000))
            closeWindow();
    });
    EXPECT_EQ(runProgram(), 0);
    setFrameObserver(nullptr);
    InputDevices::useScript(nullptr);

    const std::vector<int> peaks = halfSecondPeaks(audio.output);
    // The title's tune sounds from the first frame on, so the confirm is
    // placed by the sound written when it was pressed, not by its loudness.
    ASSERT_GE(confirmedAt, 1.0) << "the title ran for a while before the confirm";
    const size_t confirm = static_cast<size_t>(confirmedAt * 2.0);
    ASSERT_LT(confirm, peaks.size()) << "the title was never heard";
    for (size_t i = confirm - 2; i < confirm; ++i)
        EXPECT_GT(peaks[i], 1000) << "the title's tune, half second " << i;
    // It stops for the intro, whose effects end well before its 3.6 s do.
    ASSERT_GE(peaks.size(), confirm + 12) << "the audio ran well into the countdown";
    bool quietIntro = false;
    for (size_t i = confirm + 1; i < confirm + 8; ++i)
        quietIntro = quietIntro || peaks[i] < 16;
    EXPECT_TRUE(quietIntro) << "a silent half second in the intro";
    // The stage tune starts 3.6 s after the confirm and sounds without a gap.
    for (size_t i = confirm + 9; i < confirm + 14 && i < peaks.size(); ++i)
        EXPECT_GT(peaks[i], 1000) << "the stage tune, half second " << i - confirm << " after the confirm";
}

namespace {

std::thread focusThread;
double readyAt = -1.0;
bool focusLost = false;
std::atomic<double> focusBackAt{-1.0};
double resumedAt = -1.0;
bool pausedOnReturn = false;

}  // namespace

// No frames run while the window is inactive, and the tune holds too: it
// goes silent at once; the window back, the match is paused, and the tune
// plays on once the players resume.
TEST(AudibleGame, TheTuneHoldsWhileTheWindowIsInactive)
{
    const DiskAudio audio;
    script = InputScript{};
    InputDevices::useScript(&script);
    readyAt = -1.0;
    focusLost = false;
    focusBackAt = -1.0;
    resumedAt = -1.0;
    pausedOnReturn = false;
    setFrameObserver([](long frame, const MatchState& match) {
        if (frame == 100)
            script.keys[KeyCode::R] = KeyDown;
        if (frame == 104)
            script.keys[KeyCode::R] = 0;
        if (match.scene.is(SceneState::Ready) && readyAt < 0.0)
            readyAt = streamSeconds();
        // Well into the countdown's tune the focus goes for two seconds of
        // sound; another thread gives it back, since the loop sleeps meanwhile.
        if (readyAt >= 0.0 && !focusLost && streamSeconds() - readyAt > 2.5) {
            focusLost = true;
            pushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
            focusThread = std::thread([] {
                waitForSound(2.0);
                focusBackAt = streamSeconds();
                pushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
            });
        }
        if (focusBackAt >= 0.0 && resumedAt < 0.0 && streamSeconds() - focusBackAt > 0.5) {
            pausedOnReturn = match.pause.shown();
            script.keys[KeyCode::Escape] = KeyDown;
            resumedAt = streamSeconds();
        } else if (resumedAt >= 0.0) {
            script.keys[KeyCode::Escape] = 0;
        }
        if (resumedAt >= 0.0 && streamSeconds() - resumedAt > 1.5)
            closeWindow();
    });
    EXPECT_EQ(runProgram(), 0);
    if (focusThread.joinable())
        focusThread.join();
    setFrameObserver(nullptr);
    InputDevices::useScript(nullptr);

    const std::vector<int> peaks = halfSecondPeaks(audio.output);
    // The title has a tune of its own: the stage's is timed by the sound
    // written when the countdown began.
    ASSERT_GE(readyAt, 0.0) << "the countdown began";
    const size_t tune = static_cast<size_t>(readyAt * 2.0) + 1;
    ASSERT_LT(tune, peaks.size()) << "the audio ran into the countdown";
    // From the tune on: where it first falls silent, and for how long.
    size_t quiet = tune;
    while (quiet < peaks.size() && peaks[quiet] >= 16)
        ++quiet;
    size_t back = quiet;
    while (back < peaks.size() && peaks[back] < 16)
        ++back;
    EXPECT_GE(quiet - tune, 2u) << "the tune before the focus went";
    EXPECT_GE(back - quiet, 2u) << "silence while inactive";
    bool heardAgain = false;
    for (size_t k = back; k < peaks.size(); ++k)
        heardAgain = heardAgain || peaks[k] > 1000;
    EXPECT_TRUE(pausedOnReturn) << "the match paused when the window went";
    EXPECT_TRUE(heardAgain) << "the tune once the match was resumed";
}

namespace {

// Four pads that drop bombs and run about at random during play, and go
// quiet on the result screen until the first pad continues to the next stage.
// After a while of play they stand still on their own bombs, so that no
// match of a random field runs out its three minutes.
struct BusyMatches {
    static constexpr int Stages = 5;
    std::mt19937 dice{20261218};
    int matchesStarted = 0;
    long menuFrames = 0;
    SceneState last = SceneState::Title;
    bool escaped = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point playFrom = started;
    long playFrames = 0;

    void neutral()
    {
        for (JoypadState& pad : script.joypads)
            pad = JoypadState{};
    }

    void play()
    {
        ++playFrames;
        if (std::chrono::steady_clock::now() - playFrom > std::chrono::seconds(15)) {
            // Pressed every other frame, so that each press is a new one.
            neutral();
            for (JoypadState& pad : script.joypads)
                pad.buttons[0] = playFrames % 2 == 0 ? KeyDown : 0;
            return;
        }
        std::uniform_int_distribution<int> pick(0, 9);
        for (JoypadState& pad : script.joypads) {
            if (pick(dice) < 8)
                continue;
            const int direction = pick(dice) % 5;
            pad.x = direction == 1 ? -1000 : direction == 2 ? 1000 : 0;
            pad.y = direction == 3 ? -1000 : direction == 4 ? 1000 : 0;
            pad.buttons[0] = pick(dice) < 4 ? KeyDown : 0;
        }
    }

    void frame(const MatchState& match)
    {
        if (escaped)
            return;
        if (match.scene.is(SceneState::Intro) && last != SceneState::Intro)
            ++matchesStarted;
        last = match.scene.current();
        const bool lastOver = matchesStarted == Stages && match.scene.is(SceneState::Result);
        if (lastOver || std::chrono::steady_clock::now() - started > std::chrono::seconds(240)) {
            closeWindow();
            escaped = true;
            return;
        }
        if (match.scene.is(SceneState::Play)) {
            if (playFrames == 0)
                playFrom = std::chrono::steady_clock::now();
            play();
            return;
        }
        playFrames = 0;
        neutral();
        // The title and every result screen are confirmed by the first pad.
        const bool menu = match.scene.is(SceneState::Title) || match.scene.is(SceneState::Result);
        menuFrames = menu ? menuFrames + 1 : 0;
        if (menuFrames >= 100 && menuFrames < 104)
            script.joypads[0].buttons[0] = KeyDown;
    }
};

BusyMatches busy;

}  // namespace

// A match on every stage with bombs going off all the time over the stage
// tune, as the sound card would get it: the mix keeps its headroom, so not
// one sample reaches full scale.
TEST(AudibleGame, BusyMatchesOnEveryStageNeverClip)
{
    const DiskAudio audio;
    script = InputScript{};
    script.joypadCount = 4;
    InputDevices::useScript(&script);
    AudioLog::clear();
    AudioLog::setRecording(true);
    busy = BusyMatches{};
    setFrameObserver([](long, const MatchState& match) { busy.frame(match); });
    EXPECT_EQ(runProgram(), 0);
    setFrameObserver(nullptr);
    InputDevices::useScript(nullptr);
    AudioLog::setRecording(false);

    EXPECT_EQ(busy.matchesStarted, BusyMatches::Stages);
    int tunes = 0;
    for (int tune = 0; tune < BusyMatches::Stages; ++tune)
        tunes += AudioLog::count(AudioEvent::Kind::Music, tune) > 0 ? 1 : 0;
    EXPECT_EQ(tunes, BusyMatches::Stages) << "every stage tune was played";
    const int explosions = AudioLog::soundCount(SoundEffect::Explosion);
    EXPECT_GE(explosions, 5 * BusyMatches::Stages) << "bombs went off again and again";
    AudioLog::clear();

    const std::vector<int16_t> samples = allSamples(audio.output);
    ASSERT_GT(samples.size(), 44100u * 2 * 60) << "a minute of sound at least";
    int fullScale = 0;
    int peak = 0;
    for (const int16_t s : samples) {
        const int level = std::abs(static_cast<int>(s));
        fullScale += level >= 32767 ? 1 : 0;
        peak = std::max(peak, level);
    }
    EXPECT_EQ(fullScale, 0) << "clipped samples; loudest " << 20.0 * std::log10(peak / 32768.0) << " dBFS";
    // Headroom, but not a mix so quiet that the effects would be lost.
    EXPECT_GT(peak, 8000);
    std::printf("%zu s of sound, %d explosions, loudest sample %.1f dBFS\n", samples.size() / 88200, explosions,
                20.0 * std::log10(peak / 32768.0));
}
