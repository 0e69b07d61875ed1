// The tunes' recordings against the synthesiser they were rendered with,
// playing the MIDI files live through the mixer as the game used to. Both
// are taken from what the mixer hands the sound card, from the first block
// the tune sounds in, at full music volume.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/MusicPlayer.h"
#include "platform/OggFile.h"
#include "platform/TuneId.h"

namespace {

constexpr int Rate = 44100;
constexpr const char* SoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Sets environment variables for its life, then puts back what was there.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value)
    {
        const char* before = std::getenv(name);
        kept_.push_back({name, before != nullptr ? std::optional<std::string>(before) : std::nullopt});
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

struct Capture {
    std::vector<int16_t> samples;  // interleaved stereo
    size_t wanted = 0;
    std::atomic<bool> full{false};
};
Capture* capturing = nullptr;

// On the audio thread, after the mix: the music starts at the beginning of
// the first block mixed after Mix_PlayMusic.
void takeBlock(void*, Uint8* stream, int bytes)
{
    Capture& c = *capturing;
    if (c.full || Mix_PlayingMusic() == 0)
        return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const size_t n = std::min(static_cast<size_t>(bytes) / 2, c.wanted - c.samples.size());
    c.samples.insert(c.samples.end(), s, s + n);
    c.full = c.samples.size() == c.wanted;
}

// Plays a tune file looping through the mixer, as the game opens it, into
// no sound card and as fast as the machine goes; keeps its first frames.
std::vector<int16_t> capture(const std::string& file, size_t frames)
{
    ScopedEnvironment environment;
    environment.set("SDL_AUDIODRIVER", "disk");
    environment.set("SDL_DISKAUDIOFILE", "/dev/null");
    environment.set("SDL_DISKAUDIODELAY", "0");
    Capture c;
    c.wanted = frames * 2;
    c.samples.reserve(c.wanted);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return {};
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
    if (Mix_OpenAudio(Rate, AUDIO_S16SYS, 2, 1024) == 0) {
        Mix_SetSoundFonts(SoundFont);
        if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
            capturing = &c;
            Mix_SetPostMix(takeBlock, nullptr);
            Mix_PlayMusic(music, -1);
            const Uint32 deadline = SDL_GetTicks() + 120000;
            while (!c.full && static_cast<int32_t>(deadline - SDL_GetTicks()) > 0)
                SDL_Delay(5);
            Mix_SetPostMix(nullptr, nullptr);
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            capturing = nullptr;
        }
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return c.full ? c.samples : std::vector<int16_t>{};
}

// The level in dBFS of each window of so many frames, both channels together.
std::vector<double> levels(const std::vector<int16_t>& s, size_t from, size_t to, size_t window)
{
    std::vector<double> out;
    for (size_t at = from; at + window <= to; at += window) {
        double sum = 0.0;
        for (size_t i = at * 2; i < (at + window) * 2; ++i)
            sum += static_cast<double>(s[i]) * s[i];
        out.push_back(10.0 * std::log10(sum / (2.0 * static_cast<double>(window)) / (32768.0 * 32768.0) + 1e-20));
    }
    return out;
}

// The windows a note or a drum starts in: the level rises by at least rise
// dB over the window before, to a level that is heard.
std::vector<bool> rises(const std::vector<double>& l, double rise)
{
    constexpr double HeardDb = -50.0;
    std::vector<bool> out(l.size(), false);
    for (size_t k = 1; k < l.size(); ++k)
        out[k] = l[k] - l[k - 1] >= rise && l[k] > HeardDb;
    return out;
}

// Onsets in a that b has no rise near: within a window either way, and of
// half the size, so that a note just at the threshold in one and just
// under it in the other is not taken for a missing one.
std::vector<size_t> unmatchedOnsets(const std::vector<double>& a, const std::vector<double>& b, double rise)
{
    const std::vector<bool> onsets = rises(a, rise);
    const std::vector<bool> near = rises(b, rise / 2.0);
    std::vector<size_t> missing;
    for (size_t k = 1; k + 1 < onsets.size() && k + 1 < near.size(); ++k)
        if (onsets[k] && !near[k - 1] && !near[k] && !near[k + 1])
            missing.push_back(k);
    return missing;
}

size_t framesOf(const std::string& recording)
{
    OggFile::Info info;
    std::string why;
    return OggFile::validateFile(recording.c_str(), info, why) ? info.frames : 0;
}

// Each recording is played by the mixer round and round, a round later
// sample for sample what it was, and joins without a click: the step from
// its last sample to its first is no larger than the tune's own steps are
// but once in a thousand.
TEST(RenderedTunes, EveryRecordingLoopsSeamlesslyInTheMixer)
{
    constexpr size_t Again = Rate / 2;
    for (TuneId tune = 0; tune < TuneCount; ++tune) {
        const std::string recording = MusicPlayer::recordingName(tune);
        SCOPED_TRACE(recording);
        const size_t loop = framesOf(recording);
        ASSERT_GT(loop, Again);
        const std::vector<int16_t> heard = capture(recording, loop + Again);
        ASSERT_EQ(heard.size(), (loop + Again) * 2) << "the mixer played it";
        EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + Again * 2, heard.begin() + loop * 2))
            << "the second round is the first";
        std::vector<int> steps;
        for (size_t i = 2; i < loop * 2; ++i)
            steps.push_back(std::abs(heard[i] - heard[i - 2]));
        const int joinStep = std::max(std::abs(heard[loop * 2] - heard[loop * 2 - 2]),
                                      std::abs(heard[loop * 2 + 1] - heard[loop * 2 - 1]));
        auto rare = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
        std::nth_element(steps.begin(), rare, steps.end());
        EXPECT_LE(joinStep, *rare);
    }
}

// The recording sounds as the synthesiser playing the MIDI file live: over
// a whole round, each 50 ms has the same loudness within 1.5 dB, and every
// note or drum that starts in one starts within 10 ms in the other.
//
// The recording's first half second also holds the tail of its last bar,
// laid back over its start, which the synthesiser's very first round,
// starting from silence, lacks: there it is held to what the synthesiser
// plays after its own loop point. Its rounds after the first start up to a
// block of 64 samples later, note by note, so there a window differs from
// the synthesiser's own first round by as much as 2 dB; 2.5 dB are allowed.
TEST(RenderedTunes, EveryRecordingSoundsAsTheSynthesiserPlayingItsMidiFile)
{
    std::FILE* font = std::fopen(SoundFont, "rb");
    ASSERT_NE(font, nullptr) << "the build renders with " << SoundFont;
    std::fclose(font);
    constexpr size_t Window = Rate / 20;
    constexpr size_t OnsetWindow = Rate / 100;
    constexpr size_t Tail = Rate / 2;
    constexpr double RoundDb = 1.5;
    constexpr double JoinDb = 2.5;
    constexpr double OnsetRiseDb = 6.0;
    // Quieter windows are not compared: the encoder may drop what is this far down.
    constexpr double ComparedDb = -60.0;
    for (TuneId tune = 0; tune < TuneCount; ++tune) {
        const std::string recording = MusicPlayer::recordingName(tune);
        SCOPED_TRACE(recording);
        const size_t loop = framesOf(recording);
        ASSERT_GT(loop, Tail);
        const std::vector<int16_t> live = capture(MusicPlayer::fileName(tune), loop + Tail);
        const std::vector<int16_t> played = capture(recording, loop);
        ASSERT_EQ(live.size(), (loop + Tail) * 2) << "the synthesiser played the MIDI file";
        ASSERT_EQ(played.size(), loop * 2) << "the mixer played the recording";

        const struct {
            const char* part;
            size_t liveFrom, playedFrom, frames;
            double toleranceDb;
        } parts[] = {
            {"the round after the first half second", Tail, Tail, loop - Tail, RoundDb},
            {"the first half second, against the synthesiser's second round", loop, 0, Tail, JoinDb},
        };
        for (const auto& p : parts) {
            SCOPED_TRACE(p.part);
            const auto a = levels(live, p.liveFrom, p.liveFrom + p.frames, Window);
            const auto b = levels(played, p.playedFrom, p.playedFrom + p.frames, Window);
            ASSERT_EQ(a.size(), b.size());
            double worst = 0.0;
            size_t worstAt = 0;
            for (size_t k = 0; k < a.size(); ++k) {
                if (a[k] > ComparedDb && std::fabs(a[k] - b[k]) > worst) {
                    worst = std::fabs(a[k] - b[k]);
                    worstAt = k;
                }
            }
            EXPECT_LE(worst, p.toleranceDb) << "at " << static_cast<double>(worstAt * Window) / Rate << " s";
            std::printf("%s, %s: loudness within %.2f dB\n", recording.c_str(), p.part, worst);
        }

        const auto a = levels(live, 0, loop, OnsetWindow);
        const auto b = levels(played, 0, loop, OnsetWindow);
        const std::vector<size_t> missing = unmatchedOnsets(a, b, OnsetRiseDb);
        const std::vector<size_t> extra = unmatchedOnsets(b, a, OnsetRiseDb);
        const auto count = [](const std::vector<bool>& v) { return std::count(v.begin(), v.end(), true); };
        EXPECT_GT(count(rises(a, OnsetRiseDb)), 50) << "a tune full of notes";
        EXPECT_TRUE(missing.empty()) << missing.size() << " onsets lost, the first at "
                                     << (missing.empty() ? 0.0 : static_cast<double>(missing[0]) / 100.0) << " s";
        EXPECT_TRUE(extra.empty()) << extra.size() << " onsets added, the first at "
                                   << (extra.empty() ? 0.0 : static_cast<double>(extra[0]) / 100.0) << " s";
    }
}

}  // namespace
