/*
 * Plays effects and tunes through SDL_mixer and asks the mixer itself what sounds, so the players'
 * own state is checked against what is really playing. Most tests work in a temporary folder of
 * generated waves, MIDI files and recordings, which they remove, damage and put back to see what
 * start-up refuses and what is read only when played. The mixer device, the clock and the audio
 * log are shared by the whole process: a test has to release its players, return the clock to
 * system time and stop the log, or the next one starts from its leavings. The last tests take the
 * device away and block the audio thread, to see that the game's calls still return.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/AudioDevice.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundBank.h"
#include "platform/TuneLoader.h"

namespace {

using platform_fixtures::TempFolder;
using platform_fixtures::WorkingDirectory;

// Ids count from 0 and files from 1: id 0 is se/SE01.wav and id 15 is se/SE16.wav.
std::string effectName(int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "se/SE%02d.wav", id + 1);
    return name;
}

// A tune has two files, a MIDI file and a recording. Start-up refuses when either is missing or
// broken, while the recording is the one read for playing.
std::string tuneName(TuneId tune) { return MusicPlayer::fileName(tune); }
std::string recordingName(TuneId tune) { return MusicPlayer::recordingName(tune); }

// A data folder of long effects and short tunes, entered as the working directory.
class AudioFolderTest : public ::testing::Test {
protected:
    // The members below are set up before this body runs, so the folder exists and is filled here
    // with a complete set of files. A test then spoils only what it is about.
    AudioFolderTest()
    {
        // Five seconds each, so nothing ends by itself while a test looks.
        const auto wave = platform_fixtures::shortWave(22050 * 5);
        for (int id = 0; id < SoundEffectCount; ++id)
            folder.write(effectName(id), wave);
        const auto recording = platform_fixtures::shortOgg();
        for (int i = 0; i < TuneCount; ++i) {
            folder.write(tuneName(i), platform_fixtures::shortMidi());
            folder.write(recordingName(i), recording);
        }
        folder.write("img/.keep", {});
    }
    // The log outlives the test, so it is stopped and emptied here, where a test that ended early
    // at a failed ASSERT also passes.
    ~AudioFolderTest() override
    {
        AudioLog::setRecording(false);
        AudioLog::clear();
    }

    // The order of these two matters: the second is built from the first one's path, and as
    // members are destroyed in reverse, it is also gone before the folder is.
    TempFolder folder;
    WorkingDirectory here{folder.path()};
};

// Atomic because the mixer may call countFinished from its audio thread while the test reads the
// counts. An effect plays on the channel of its own id, so the channel is the index.
std::atomic<int> finishedOnChannel[SoundEffectCount];
void countFinished(int channel)
{
    if (channel >= 0 && channel < SoundEffectCount)
        ++finishedOnChannel[channel];
}

TEST(AudioLog, RecordsEveryCallWithItsTickWhileOnEvenWithoutAMixer)
{
    // With the clock set by hand the ticks are exact: the first recorded effect is at 5000 and the
    // one after the 16 ms step at 5016.
    Clock::useManualTime(5000);
    SoundBank sounds;
    MusicPlayer music;
    AudioLog::clear();
    sounds.play(3);  // not recording yet
    AudioLog::setRecording(true);
    sounds.play(3);
    Clock::advance(16);
    sounds.play(3);
    sounds.play(20);
    sounds.stopAll();
    music.prepare(2);  // not heard, so not recorded
    music.play(1);
    music.play(5);
    music.stopAll();
    AudioLog::setRecording(false);
    sounds.play(4);

    using K = AudioEvent::Kind;
    const std::vector<AudioEvent>& e = AudioLog::events();
    // The seven are effects 3, 3 and 20, the effects' stop, tunes 1 and 5, and the music's stop.
    // The plays before and after recording and the prepare() leave no event.
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].kind, K::Sound);
    EXPECT_EQ(e[0].tick, 5000u);
    EXPECT_EQ(e[1].tick, 5016u);
    EXPECT_EQ(AudioLog::soundCount(3), 2);
    EXPECT_EQ(AudioLog::soundCount(20), 1);
    // A stop concerns no single effect or tune, so its event is looked up under -1.
    EXPECT_EQ(AudioLog::count(K::SoundStopAll, -1), 1);
    EXPECT_EQ(AudioLog::count(K::Music, 1), 1);
    EXPECT_EQ(AudioLog::count(K::Music, 5), 1);
    EXPECT_EQ(AudioLog::count(K::MusicStopAll, -1), 1);
    EXPECT_EQ(AudioLog::soundCount(4), 0);
    AudioLog::clear();
    EXPECT_TRUE(AudioLog::events().empty());
    Clock::useSystemTime();
}

TEST(MusicPlayer, OnlyTheStagesAndTheTitlesTunesReplaceTheCurrentOne)
{
    MusicPlayer music;  // no mixer: the choice of tune is still kept
    music.play(2);
    music.prepare(3);
    // TuneCount is one past the last tune; asking for it leaves tune 3 as the prepared one.
    music.prepare(TuneCount);
    EXPECT_EQ(music.preparedTune(), 3);
    EXPECT_EQ(music.currentTune(), 2) << "a prepared tune is not playing";
    for (int outside : {-1, TuneCount, 100}) {
        music.play(outside);
        EXPECT_EQ(music.currentTune(), 2) << outside;
    }
    music.play(4);
    EXPECT_EQ(music.currentTune(), 4);
    music.play(Tune::Title);
    EXPECT_EQ(music.currentTune(), Tune::Title);
    music.stopAll();
    EXPECT_EQ(music.currentTune(), -1);
}

TEST_F(AudioFolderTest, EffectRestartsOnItsOwnChannelWhileOthersOverlap)
{
    SoundBank sounds;
    ASSERT_EQ(sounds.init(), AudioStart::Playing);
    // The counts are global, so they are cleared before the callback is set.
    for (auto& n : finishedOnChannel)
        n = 0;
    Mix_ChannelFinished(countFinished);

    sounds.play(3);
    EXPECT_EQ(Mix_Playing(3), 1);
    sounds.play(3);  // cuts the first off
    // The mixer reports the cut-off sound before play() returns, so the count can be read at once
    // without waiting.
    EXPECT_EQ(finishedOnChannel[3], 1);
    EXPECT_EQ(Mix_Playing(-1), 1);

    for (int id = 0; id < SoundEffectCount; ++id)
        sounds.play(id);
    EXPECT_EQ(Mix_Playing(-1), SoundEffectCount);

    // The mixer takes channel -1 to mean any free channel, or all of them, so such an id has to be
    // turned away before it gets there.
    for (int outside : {-1, 16})
        sounds.play(outside);
    EXPECT_EQ(Mix_Playing(-1), SoundEffectCount);

    sounds.stopAll();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Taken off before the release, so that closing the mixer calls nothing of this test's.
    Mix_ChannelFinished(nullptr);
    sounds.release();
    EXPECT_FALSE(AudioDevice::isOpen());
}

// Each effect is loaded the first time it is played; one not played for a
// while is let go once another is loaded, unless it still sounds.
TEST_F(AudioFolderTest, EffectsLoadWhenFirstPlayedAndGoOnceLongUnplayed)
{
    Clock::useManualTime(1000);
    SoundBank sounds;
    ASSERT_EQ(sounds.init(), AudioStart::Playing);
    for (int id = 0; id < SoundEffectCount; ++id)
        EXPECT_FALSE(sounds.loaded(id)) << id;
    sounds.play(0);
    sounds.play(1);
    EXPECT_TRUE(sounds.loaded(0));
    EXPECT_TRUE(sounds.loaded(1));
    EXPECT_FALSE(sounds.loaded(2));
    // Silenced, because an effect that still sounds is kept however long ago it was played.
    sounds.stopAll();
    // By the time effect 2 is loaded, effect 0 has gone unplayed for UnplayedMs + 1000 and effect
    // 1 for only 2000 ms. Loading effect 2 is what lets effect 0 go; time passing alone does not.
    Clock::advance(SoundBank::UnplayedMs - 1000);
    sounds.play(1);
    sounds.stopAll();
    Clock::advance(2000);
    sounds.play(2);
    EXPECT_FALSE(sounds.loaded(0)) << "unplayed for longer than the while";
    EXPECT_TRUE(sounds.loaded(1)) << "played since";
    EXPECT_EQ(Mix_Playing(2), 1);

    // Only the hand-set clock jumps here. The five-second wave of effect 2 runs in real time and
    // is still sounding, while effect 1 was silenced and is now UnplayedMs + 2000 old.
    Clock::advance(SoundBank::UnplayedMs);
    sounds.play(3);
    EXPECT_TRUE(sounds.loaded(2)) << "still sounding";
    EXPECT_FALSE(sounds.loaded(1));
    sounds.play(0);
    EXPECT_TRUE(sounds.loaded(0)) << "loaded again";
    EXPECT_EQ(Mix_Playing(0), 1);

    // Gone since the start: nothing is played, and it is not tried again.
    std::remove(effectName(5).c_str());
    sounds.play(5);
    EXPECT_FALSE(sounds.loaded(5));
    EXPECT_EQ(Mix_Playing(5), 0);
    folder.write(effectName(5), platform_fixtures::shortWave(2205));
    sounds.play(5);
    EXPECT_FALSE(sounds.loaded(5));
    sounds.release();
    Clock::useSystemTime();
}

// A wave at the device's rate, each sample telling its frame and channel.
std::vector<uint8_t> deviceRateWave(int channels, size_t frames)
{
    // Starts from a wave without samples and overwrites the header fields that depend on rate,
    // channels and length.
    auto w = platform_fixtures::shortWave(0);
    // Writes the lowest byte first, as wave files need whatever the machine's own byte order:
    // 44100, which is 0xAC44, becomes 44 AC 00 00.
    const auto put = [&w](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            w[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    };
    // Two bytes for each channel's sample. For 6000 stereo frames the block is 4 bytes, the data
    // size 24000 and the size in the file's head 24036.
    const auto blockAlign = static_cast<uint32_t>(2 * channels);
    put(22, static_cast<uint32_t>(channels), 2);
    put(24, 44100, 4);
    put(28, 44100 * blockAlign, 4);
    put(32, blockAlign, 2);
    put(40, static_cast<uint32_t>(frames) * blockAlign, 4);
    put(4, 36 + static_cast<uint32_t>(frames) * blockAlign, 4);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // The remainder lies in 0 to 19999, so samples run from -10000 to 9999. The
            // subtraction wraps in the unsigned type and the cast keeps the low 16 bits, which is
            // the signed sample's pattern: frame 0 gives -10000 on the first channel, stored as
            // 0xD8F0, and -5000 on the second. The first sample is therefore not zero, which Heard
            // needs to find the start.
            const auto sample = static_cast<uint16_t>((f * 37 + static_cast<size_t>(c) * 5000) % 20000 - 10000);
            w.push_back(static_cast<uint8_t>(sample));
            w.push_back(static_cast<uint8_t>(sample >> 8));
        }
    return w;
}

// What the device is given, from the first piece in which anything sounds.
struct Heard {
    // Guards the samples and the flag, which the audio thread fills in listen() while the test's
    // thread looks in waitFor().
    std::mutex mutex;
    std::vector<int16_t> samples;
    // Once set it stays set, so silence inside or after the sound is kept and only the silence
    // before it is dropped.
    bool on = false;

    // Static, since the mixer takes a plain function; the object comes back through the last
    // argument and has to live until the effect is unregistered.
    static void listen(int, void* stream, int length, void* data)
    {
        auto& heard = *static_cast<Heard*>(data);
        const auto* in = static_cast<const int16_t*>(stream);
        // The mixer gives the length in bytes. The samples are read as 16-bit numbers with the
        // channels interleaved, so this counts single samples, not frames.
        const size_t count = static_cast<size_t>(length) / sizeof(int16_t);
        std::lock_guard<std::mutex> lock(heard.mutex);
        // Whole silent pieces are skipped. A sound begins at the start of a piece, so two
        // recordings of the same sound line up sample for sample.
        if (!heard.on && std::all_of(in, in + count, [](int16_t s) { return s == 0; }))
            return;
        heard.on = true;
        heard.samples.insert(heard.samples.end(), in, in + count);
    }
    std::vector<int16_t> waitFor(size_t count)
    {
        // Waits about two seconds at most, then returns an empty list, which the callers see as a
        // wrong size. The lock is let go before each sleep so that the audio thread can add more.
        for (int i = 0; i < 400; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // More than asked for may have arrived, as the mixer hands over whole pieces; the
                // list is cut to exactly the count so that two of them can be compared.
                if (samples.size() >= count)
                    return std::vector<int16_t>(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(count));
            }
            SDL_Delay(5);
        }
        return {};
    }
};

// An effect at the device's rate is kept as its file has it and spread
// over the device's channels as it plays: the device hears what the
// mixer's own conversion of the file gives, from its start each time.
TEST_F(AudioFolderTest, AnEffectKeptAsItsFileHasItSoundsAsTheMixersConversion)
{
    // About 136 ms at 44100 frames a second, long enough to be cut off after 40 ms below.
    constexpr size_t Frames = 6000;
    constexpr int Effect = 5;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels == 1 ? "mono" : "stereo");
        folder.write(effectName(Effect), deviceRateWave(channels, Frames));
        SoundBank sounds;
        ASSERT_EQ(sounds.init(), AudioStart::Playing);
        // Loaded after init(), because the mixer converts a file to the format of the open device
        // and refuses to load without one.
        Mix_Chunk* converted = Mix_LoadWAV(effectName(Effect).c_str());
        ASSERT_NE(converted, nullptr);
        // The length after conversion, so a mono file counts once for each channel of the device.
        const size_t count = converted->alen / sizeof(int16_t);
        // Records what the device is given while the play function runs its sounds. The listener
        // is registered first so that the start is not missed.
        const auto hear = [](const std::function<void()>& play, size_t samples) {
            Heard heard;
            AudioDevice::underLock([&heard] { Mix_RegisterEffect(MIX_CHANNEL_POST, Heard::listen, nullptr, &heard); });
            play();
            std::vector<int16_t> got = heard.waitFor(samples);
            // Halting keeps this sound out of the next recording. The listener has to be off
            // before the return, since it writes into an object that ends with this call.
            AudioDevice::underLock([] {
                Mix_HaltChannel(-1);
                Mix_UnregisterEffect(MIX_CHANNEL_POST, Heard::listen);
            });
            return got;
        };
        const std::vector<int16_t> expected = hear([converted] { Mix_PlayChannel(Effect, converted, 0); }, count);
        ASSERT_EQ(expected.size(), count);
        EXPECT_EQ(hear([&sounds] { sounds.play(Effect); }, count), expected);
        // Cut off in the middle and played again: whole, from its start.
        const std::vector<int16_t> again = hear(
            [&sounds] {
                sounds.play(Effect);
                // Roughly the first 40 ms of the sound are heard before the restart.
                SDL_Delay(40);
                sounds.play(Effect);
            },
            2 * count);
        // Twice the length leaves room for the cut-off piece, the whole sound after it and some
        // silence, so the expected samples must turn up somewhere in it as one unbroken run.
        ASSERT_EQ(again.size(), 2 * count);
        EXPECT_NE(std::search(again.begin(), again.end(), expected.begin(), expected.end()), again.end());
        // Nothing plays the chunk any more, as each recording ended by halting all channels. It is
        // freed while the device is still open, before release() closes it.
        Mix_FreeChunk(converted);
        sounds.release();
    }
}

TEST_F(AudioFolderTest, SoundStartFailsOnAMissingOrMalformedEffect)
{
    struct Case {
        const char* name;
        int id;
        std::vector<uint8_t> bytes;
        bool remove;
    };
    auto noData = platform_fixtures::shortWave(10);
    noData[36] = 'X';  // the data chunk's tag
    const Case cases[] = {
        {"first missing", 0, {}, true},
        {"last missing", 15, {}, true},
        {"empty", 7, {}, false},
        {"no data chunk", 9, noData, false},
        // The mixer would hold it at its own rate: 176 kB a second.
        {"a sample longer than ten seconds", 4, platform_fixtures::shortWave(22050 * SoundBank::MaxEffectSeconds + 1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good file is kept and written back at the end of the round, so each case meets
        // exactly one fault.
        const auto keep = platform_fixtures::readAll(effectName(c.id));
        if (c.remove)
            std::remove(effectName(c.id).c_str());
        else
            folder.write(effectName(c.id), c.bytes);
        SoundBank sounds;
        // Effects are loaded only when first played, yet a bad file is found here already:
        // start-up checks each of them.
        EXPECT_EQ(sounds.init(), AudioStart::Refused);
        sounds.release();
        EXPECT_FALSE(AudioDevice::isOpen());
        folder.write(effectName(c.id), keep);
    }
    // Exactly at the limit, one sample shorter than the refused case above: with ten seconds,
    // 220500 samples against 220501.
    folder.write(effectName(4), platform_fixtures::shortWave(22050 * SoundBank::MaxEffectSeconds));
    SoundBank sounds;
    EXPECT_EQ(sounds.init(), AudioStart::Playing) << "ten seconds are still an effect";
    sounds.release();
}

TEST_F(AudioFolderTest, MusicLoopsTheChosenTuneAndStops)
{
    MusicPlayer music;
    ASSERT_EQ(music.init(), AudioStart::Playing);
    music.play(2);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(music.currentTune(), 2);
    // An id outside the tunes is passed over, and tune 2 goes on.
    music.play(7);
    EXPECT_EQ(music.currentTune(), 2);
    music.play(0);
    EXPECT_EQ(music.currentTune(), 0);
    music.stopAll();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    music.shutdown();
    EXPECT_FALSE(AudioDevice::isOpen());
}

// A stage's tune is read when it is played: start-up holds only the title's.
// One that has gone since start-up plays nothing and stops what played.
TEST_F(AudioFolderTest, TunesAreReadWhenTheyArePlayed)
{
    MusicPlayer music;
    ASSERT_EQ(music.init(), AudioStart::Playing);
    const auto keep = platform_fixtures::readAll(recordingName(3));
    std::remove(recordingName(3).c_str());
    // The title's recording goes too, so that hearing it below can only come from what init()
    // kept.
    std::remove(recordingName(Tune::Title).c_str());
    music.play(Tune::Title);
    EXPECT_EQ(Mix_PlayingMusic(), 1);  // held since start-up
    music.play(3);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The current tune is what the game asked for, even when its file could not be played.
    EXPECT_EQ(music.currentTune(), 3);
    folder.write(recordingName(3), keep);
    // Unlike an effect, a tune whose load failed is tried again at the next play.
    music.play(3);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    music.shutdown();
}

// A tune prepared ahead is the one play() starts; anything else is loaded
// when played, as without it. A missing file at prepare() shows which: the
// failed load is what play() gets, even with the file back by then.
TEST_F(AudioFolderTest, PlayStartsThePreparedTuneOrLoadsTheOneAskedFor)
{
    // The fields stand in the order the loop uses them: files taken away, tunes prepared, perhaps
    // a second start, then the play and whether it should be heard.
    struct Case {
        const char* name;
        std::vector<int> prepared;
        int missingWhilePreparing;  // -1: none
        bool startedAgain;          // init() between prepare() and play()
        int played;                 // -1: shut down without playing
        bool heard;
    };
    const Case cases[] = {
        {"prepared and played", {3}, -1, false, 3, true},
        {"another played", {3}, -1, false, 1, true},
        {"prepared twice, the last played", {2, 4}, -1, false, 4, true},
        {"prepared twice, the first played", {2, 4}, -1, false, 2, true},
        {"the title's, held since start-up", {Tune::Title}, -1, false, Tune::Title, true},
        {"prepared the same twice", {3, 3}, -1, false, 3, true},
        {"outside the tunes", {-1, TuneCount}, -1, false, 2, true},
        {"a failed load is silence", {3}, 3, false, 3, false},
        {"a failed load, another played", {3}, 3, false, 1, true},
        {"started again before playing", {3}, -1, true, 3, true},
        {"shut down without playing", {3}, -1, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicPlayer music;
        ASSERT_EQ(music.init(), AudioStart::Playing);
        std::vector<uint8_t> keep;
        if (c.missingWhilePreparing >= 0) {
            keep = platform_fixtures::readAll(recordingName(c.missingWhilePreparing));
            std::remove(recordingName(c.missingWhilePreparing).c_str());
        }
        for (int tune : c.prepared)
            music.prepare(tune);
        EXPECT_EQ(Mix_PlayingMusic(), 0) << "preparing sounds nothing";
        if (c.missingWhilePreparing >= 0) {
            // Waits for the load to end before the file returns; otherwise the load could still
            // find the file and the case would not show a failed one.
            music.finishPreparing();
            folder.write(recordingName(c.missingWhilePreparing), keep);
        }
        if (c.startedAgain) {
            ASSERT_EQ(music.init(), AudioStart::Playing);
        }
        if (c.played >= 0) {
            music.play(c.played);
            EXPECT_EQ(Mix_PlayingMusic(), c.heard ? 1 : 0);
            EXPECT_EQ(music.currentTune(), c.played);
            // Played again it sounds, whatever the prepared load came to.
            music.play(c.played);
            EXPECT_EQ(Mix_PlayingMusic(), 1);
        }
        // In the last case a prepared tune was never played. Shutting down has to dispose of it
        // too, or the device could not close.
        music.shutdown();
        EXPECT_FALSE(AudioDevice::isOpen());
    }
}

// The device opened after the first frames: what they asked of the music
// is what is heard then, and the calls are not noted a second time.
TEST_F(AudioFolderTest, AStartAfterTheFirstFramesPlaysWhatTheyAsked)
{
    // The calls in asked run on a player that has not been started; the other fields say what must
    // hold once the device is open.
    struct Case {
        const char* name;
        void (*asked)(MusicPlayer&);
        int current;  // the tune playing once started, -1 none
        bool paused;
        int prepared;  // -1 none
    };
    const Case cases[] = {
        {"nothing asked", [](MusicPlayer&) {}, -1, false, -1},
        {"the title's", [](MusicPlayer& m) { m.play(Tune::Title); }, Tune::Title, false, -1},
        {"one, then another", [](MusicPlayer& m) { m.play(Tune::Title), m.play(2); }, 2, false, -1},
        {"one, held", [](MusicPlayer& m) { m.play(Tune::Title), m.pause(); }, Tune::Title, true, -1},
        {"one, stopped", [](MusicPlayer& m) { m.play(Tune::Title), m.stopAll(); }, -1, false, -1},
        {"one prepared", [](MusicPlayer& m) { m.prepare(3); }, -1, false, 3},
    };
    AudioLog::setRecording(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicPlayer music;
        c.asked(music);
        // Cleared after the early calls, so that the count below sees only events noted by the
        // late start itself.
        AudioLog::clear();
        ASSERT_EQ(music.initLate(), AudioStart::Playing);
        EXPECT_EQ(AudioLog::events().size(), 0u);
        EXPECT_EQ(music.currentTune(), c.current);
        EXPECT_EQ(Mix_PlayingMusic(), c.current >= 0 ? 1 : 0);
        EXPECT_EQ(music.paused(), c.paused);
        if (c.current >= 0) {
            // Asked only with a tune playing, since without one the mixer's pause state says
            // nothing about the player.
            EXPECT_EQ(Mix_PausedMusic(), c.paused ? 1 : 0);
        }
        EXPECT_EQ(music.preparedTune(), c.prepared);
        if (c.prepared >= 0) {
            // The prepared choice survived the late start and can be played like any other.
            music.play(c.prepared);
            EXPECT_EQ(Mix_PlayingMusic(), 1);
        }
        music.shutdown();
    }
}

TEST_F(AudioFolderTest, TuneLoaderHandsOverWhatItLoaded)
{
    MusicPlayer music;  // opens the mixer
    ASSERT_EQ(music.init(), AudioStart::Playing);
    TuneLoader loader;
    EXPECT_EQ(loader.finish(), nullptr) << "nothing begun";

    // The first file does not exist. The second does, but it is a MIDI file, and the loader hands
    // over recordings only.
    for (const std::string& refused : {std::string("bgm/nowhere.ogg"), tuneName(2)}) {
        loader.begin(refused);
        EXPECT_TRUE(loader.pending());
        EXPECT_EQ(loader.finish(), nullptr) << refused << ": no recording";
        EXPECT_FALSE(loader.pending());
    }

    loader.begin(recordingName(2));
    // finish() waits for the load and gives the tune away: the caller now owns it and has to free
    // it before the device closes.
    _Mix_Music* tune = loader.finish();
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(Mix_GetMusicType(tune), MUS_OGG);
    // Freed under the device's lock, as the audio thread may be mixing; the result tells that the
    // lock was obtained and the call was made.
    EXPECT_TRUE(AudioDevice::underLock([tune] { Mix_FreeMusic(tune); }));

    loader.begin(recordingName(3));
    loader.stop();  // frees what it was loading
    EXPECT_FALSE(loader.pending());
    music.shutdown();
}

TEST_F(AudioFolderTest, APausedTuneHoldsUntilResumedEvenIfReplaced)
{
    MusicPlayer music;
    ASSERT_EQ(music.init(), AudioStart::Playing);
    music.play(1);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    music.pause();
    EXPECT_TRUE(music.paused());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "held where it was, not stopped";

    music.play(2);  // starting a tune would unpause the mixer by itself
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(music.currentTune(), 2);

    music.resume();
    EXPECT_FALSE(music.paused());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    music.play(3);
    EXPECT_EQ(Mix_PausedMusic(), 0) << "a pause once resumed is over";
    music.shutdown();
}

// None of these has a tune to hold or to bring back: each ends silent.
TEST_F(AudioFolderTest, PauseAndResumeWithNothingToHoldAreHarmless)
{
    // Each case brings its own start, as the first must run without one.
    struct Case {
        const char* name;
        void (*run)(MusicPlayer&);
    };
    const Case cases[] = {
        {"the mixer never opened",
         [](MusicPlayer& m) {
             m.pause();
             m.resume();
         }},
        {"nothing played yet",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.pause();
             m.resume();
         }},
        {"stopped before the pause",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.play(1);
             m.stopAll();
             m.pause();
             m.resume();
         }},
        {"stopped while paused",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.play(1);
             m.pause();
             m.stopAll();
             m.resume();
         }},
        {"paused and resumed twice",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.pause();
             m.pause();
             m.resume();
             m.resume();
         }},
        {"prepared while paused",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.pause();
             m.prepare(3);
             m.resume();
         }},
        {"shut down while paused",
         [](MusicPlayer& m) {
             ASSERT_EQ(m.init(), AudioStart::Playing);
             m.play(1);
             m.pause();
             m.shutdown();
             EXPECT_FALSE(m.paused()) << "a player started again starts unpaused";
             m.resume();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicPlayer music;
        // An ASSERT that fails inside a case leaves only that case's function, so the checks and
        // the shutdown below still run.
        c.run(music);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
        EXPECT_EQ(music.currentTune(), -1);
        // For the first case this is a shutdown without a start and for the last a second one;
        // both must do no harm.
        music.shutdown();
        EXPECT_FALSE(AudioDevice::isOpen());
    }
}

TEST_F(AudioFolderTest, MusicAndSoundShareOneMixerDevice)
{
    MusicPlayer music;
    SoundBank sounds;
    ASSERT_EQ(music.init(), AudioStart::Playing);
    ASSERT_EQ(sounds.init(), AudioStart::Playing);
    // The music still uses the device, so the effects' release must leave it open; it closes when
    // the last user goes.
    sounds.release();
    EXPECT_TRUE(AudioDevice::isOpen());
    music.play(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    music.shutdown();
    EXPECT_FALSE(AudioDevice::isOpen());
}

TEST_F(AudioFolderTest, MusicStartFailsOnAMissingOrBrokenTune)
{
    struct Case {
        const char* name;
        int tune;
        bool recording;  // the tune's recording, else its MIDI file
        std::vector<uint8_t> bytes;
        bool remove;
    };
    auto cutTrack = platform_fixtures::shortMidi();
    // The track's stated length now reaches two bytes past the end of the file.
    cutTrack.resize(cutTrack.size() - 2);
    auto cutRecording = platform_fixtures::shortOgg();
    // Keeps the first two thirds, so the file still begins as a recording but lacks its end.
    cutRecording.resize(cutRecording.size() * 2 / 3);
    const Case cases[] = {
        {"first missing", 0, false, {}, true},
        {"last stage's missing", 4, false, {}, true},
        {"title's missing", Tune::Title, false, {}, true},
        {"empty", 2, false, {}, false},
        {"track cut short", 3, false, cutTrack, false},
        {"not a MIDI file", 1, false, platform_fixtures::shortWave(10), false},
        {"first recording missing", 0, true, {}, true},
        {"title's recording missing", Tune::Title, true, {}, true},
        {"empty recording", 2, true, {}, false},
        {"recording cut short", 3, true, cutRecording, false},
        {"a MIDI file for a recording", 4, true, platform_fixtures::shortMidi(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.recording ? recordingName(c.tune) : tuneName(c.tune);
        // As with the effects, the good file is put back after each round, so that a refusal can
        // only come from this case's fault.
        const auto keep = platform_fixtures::readAll(file);
        if (c.remove)
            std::remove(file.c_str());
        else
            folder.write(file, c.bytes);
        MusicPlayer music;
        EXPECT_EQ(music.init(), AudioStart::Refused);
        music.shutdown();
        EXPECT_FALSE(AudioDevice::isOpen());
        folder.write(file, keep);
    }
}

// Without an audio device the game plays on without sound: the music and
// the effects come up silent and play nothing, but a broken data file is
// still refused.
TEST_F(AudioFolderTest, NoDeviceIsSilenceButBrokenDataIsStillRefused)
{
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may make the pointer from getenv invalid. Afterwards the pointer is
    // only compared with null, to tell an unset variable from an empty one.
    const std::string kept = before != nullptr ? before : "";
    // SDL knows no driver of this name, so opening the device fails on every machine, with or
    // without a sound card.
    setenv("SDL_AUDIODRIVER", "no-such-output", 1);
    {
        MusicPlayer music;
        SoundBank sounds;
        EXPECT_EQ(music.init(), AudioStart::Silent);
        EXPECT_EQ(sounds.init(), AudioStart::Silent);
        EXPECT_TRUE(music.silent());
        EXPECT_TRUE(sounds.silent());
        EXPECT_FALSE(AudioDevice::isOpen());
        // None of these calls has a device behind it; the test is that they return at all.
        music.play(Tune::Title);
        sounds.play(0);
        music.setVolume(3);
        music.pause();
        music.resume();
        music.shutdown();
        sounds.release();
    }
    const struct {
        const char* name;
        std::string file;
        bool music;
    } broken[] = {{"a tune", tuneName(2), true},
                  {"a tune's recording", recordingName(3), true},
                  {"an effect", effectName(5), false}};
    // The driver is still the unknown one here, so the refusal has to come from the files and win
    // over silence.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        const auto keep = platform_fixtures::readAll(b.file);
        folder.write(b.file, {});
        MusicPlayer music;
        SoundBank sounds;
        // Only the player that owns the broken file is started; the other is released without ever
        // having been started.
        EXPECT_EQ(b.music ? music.init() : sounds.init(), AudioStart::Refused);
        music.shutdown();
        sounds.release();
        folder.write(b.file, keep);
    }
    // The environment belongs to the whole process: the later tests need the driver they began
    // with, or no variable at all if there was none.
    if (before != nullptr)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    MusicPlayer music;
    EXPECT_EQ(music.init(), AudioStart::Playing) << "a device that is back is used again";
    EXPECT_FALSE(music.silent());
    music.shutdown();
}

// The data the build generated, in the build folder the tests run in.
TEST(GeneratedAudio, AllTunesAndEffectsLoad)
{
    // The build writes them before any test runs: missing, they are a fault of the build.
    for (const char* generated : {"se/SE16.wav", "bgm/BGM05.mid", "bgm/BGM05.ogg"}) {
        std::FILE* f = std::fopen(generated, "rb");
        ASSERT_NE(f, nullptr) << generated << " was not generated into the working directory";
        std::fclose(f);
    }
    // No folder is entered here, so both players read the real data, under the same checks as the
    // made-up files above.
    MusicPlayer music;
    SoundBank sounds;
    EXPECT_EQ(music.init(), AudioStart::Playing);
    EXPECT_EQ(sounds.init(), AudioStart::Playing);
    sounds.release();
    music.shutdown();
}

}  // namespace

namespace {

// The test sets the first flag to keep the audio thread in the callback; the callback sets the
// second to tell that it is there. Both are atomic, as two threads use them without a lock.
std::atomic<bool> holdAudioThread{false};
std::atomic<bool> audioThreadHeld{false};

// Keeps the audio thread inside the mixer's callback, as a tune the
// synthesizer cannot get out of would.
void holdInCallback(void*, Uint8*, int)
{
    // The mixer's lock is held while this runs, so a call that needs the lock cannot get it until
    // the test clears the flag.
    while (holdAudioThread) {
        audioThreadHeld = true;
        SDL_Delay(5);
    }
}

}  // namespace

TEST_F(AudioFolderTest, AnAudioThreadThatNeverReturnsCannotHoldTheGame)
{
    SoundBank sounds;
    MusicPlayer music;
    ASSERT_EQ(music.init(), AudioStart::Playing);
    ASSERT_EQ(sounds.init(), AudioStart::Playing);
    // Set before the callback is put in place, so that its first call already stays inside.
    holdAudioThread = true;
    audioThreadHeld = false;
    Mix_SetPostMix(holdInCallback, nullptr);
    // Gives the audio thread about two seconds to arrive. Timing the calls before it is held would
    // measure nothing.
    for (int i = 0; i < 200 && !audioThreadHeld; ++i)
        SDL_Delay(10);
    ASSERT_TRUE(audioThreadHeld);

    const Uint32 before = SDL_GetTicks();
    sounds.play(2);  // waits for the lock, but not for good
    music.play(1);
    sounds.stopAll();
    music.stopAll();
    music.pause();
    music.resume();
    music.prepare(3);
    // Seven calls are timed together. Once the first has given up on the lock the device counts as
    // stuck, and the later ones must return without waiting again.
    const Uint32 waited = SDL_GetTicks() - before;
    EXPECT_TRUE(AudioDevice::stuck());
    EXPECT_LT(waited, static_cast<Uint32>(AudioDevice::LockWaitMs + 3000)) << "only the first call waits";
    // Tune 1 was asked for and then stopped, and both were taken in although the mixer heard
    // neither.
    EXPECT_EQ(music.currentTune(), -1) << "the game's own state goes on";

    // Once the audio thread comes back, the mixer serves again.
    holdAudioThread = false;
    // The thread wakes from a sleep of 5 ms and leaves the callback; up to about three seconds are
    // allowed for the device to be seen as free again.
    for (int i = 0; i < 300 && AudioDevice::stuck(); ++i)
        SDL_Delay(10);
    EXPECT_FALSE(AudioDevice::stuck());
    // Getting the lock proves that it is free, and the callback is taken off so that later tests
    // mix without it.
    EXPECT_TRUE(AudioDevice::underLock([] { Mix_SetPostMix(nullptr, nullptr); }));
    sounds.play(2);
    EXPECT_EQ(Mix_Playing(2), 1);
    sounds.release();
    music.shutdown();
    EXPECT_FALSE(AudioDevice::isOpen());
}
