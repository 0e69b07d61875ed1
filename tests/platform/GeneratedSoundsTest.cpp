// Checks the tunes and effects that the sound tool wrote into bgm/ and se/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/OggFile.h"

namespace {

// A file that can't be opened gives an empty vector and no error. The length checks in readWave
// and readMidi then leave the valid flags false, so a missing file shows up as a failed header
// assertion.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts at the highest byte, so the first one in the file ends up least significant: 44 AC 00 00
// gives 0xAC44, 44100. There is no bounds check here; the caller must know that the bytes exist.
uint32_t little(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | b[at + static_cast<size_t>(i)];
    }
    return value;
}

// The MIDI counterpart of little(), with the first byte most significant: 07 A1 20 gives 0x07A120,
// 500000. The caller checks the bounds here too.
uint32_t big(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | b[at + static_cast<size_t>(i)];
    }
    return value;
}

// The length test comes first, so a tag that would run past the end is a plain mismatch and not a
// read outside the vector.
bool tagAt(const std::vector<uint8_t>& b, size_t at, const char* tag)
{
    return at + 4 <= b.size() &&
           std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == tag;
}

// Pads to two digits: 6 gives se/SE06.wav and 12 gives se/SE12.wav. The path is relative, so the
// tests must run from the folder that holds se/ and bgm/.
std::string effectPath(int n) { return std::string("se/SE") + (n < 10 ? "0" : "") + std::to_string(n) + ".wav"; }

// A RIFF WAVE file read chunk by chunk, the way the game's loader walks it.
struct Wave {
    // The flags start out false, so each early return from readWave reports whatever was not
    // reached as missing.
    bool riffValid = false;
    bool fmtFound = false;
    bool dataFound = false;
    uint32_t format = 0, channels = 0, rate = 0, byteRate = 0, blockAlign = 0, bits = 0;
    std::vector<int16_t> samples;  // first channel only
};

Wave readWave(const std::string& path)
{
    Wave wave;
    const auto b = readFile(path);
    // The RIFF length leaves out the tag and the length field itself: a file of 1000 bytes must
    // say 992. Bytes cut off or added at the end therefore fail here.
    if (b.size() < 12 || !tagAt(b, 0, "RIFF") || !tagAt(b, 8, "WAVE") || little(b, 4, 4) + 8 != b.size()) {
        return wave;
    }
    wave.riffValid = true;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = little(b, at + 4, 4);
        const size_t body = at + 8;
        if (body + size > b.size()) {
            wave.riffValid = false;
            return wave;
        }
        // The fields below reach up to byte 15 of the body, hence the minimum of 16. A longer
        // format chunk passes and its extra bytes are skipped.
        if (tagAt(b, at, "fmt ") && size >= 16) {
            wave.fmtFound = true;
            wave.format = little(b, body, 2);
            wave.channels = little(b, body + 2, 2);
            wave.rate = little(b, body + 4, 4);
            wave.byteRate = little(b, body + 8, 4);
            wave.blockAlign = little(b, body + 12, 2);
            wave.bits = little(b, body + 14, 2);
        } else if (tagAt(b, at, "data") && wave.fmtFound && wave.blockAlign > 0) {
            // Samples can be read only once the format chunk has given the block size, which is
            // the step of the loop below; a step of zero would never end.
            wave.dataFound = true;
            // Moves on by a whole block but takes just its first two bytes. In 16-bit stereo the
            // block is 4 bytes, so offsets 0, 4, 8 are read and the second channel is passed over.
            for (size_t i = body; i + 2 <= body + size; i += wave.blockAlign) {
                wave.samples.push_back(static_cast<int16_t>(little(b, i, 2)));
            }
            // A body that ends inside a block, such as 10 bytes in blocks of 4, takes back the
            // flag set above.
            if (size % wave.blockAlign != 0) {
                wave.dataFound = false;
            }
        }
        // RIFF pads chunks to an even length without counting the pad byte: after a body of 5
        // bytes the next header starts 6 bytes on.
        at = body + size + (size & 1);
    }
    return wave;
}

TEST(GeneratedEffects, EveryFileIsPlainPcmWithBothChunks)
{
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(effectPath(n));
        const Wave wave = readWave(effectPath(n));
        // These three stop the whole test at the first bad file, since the format values below
        // would mean nothing without the chunks they come from.
        ASSERT_TRUE(wave.riffValid);
        ASSERT_TRUE(wave.fmtFound);
        ASSERT_TRUE(wave.dataFound);
        EXPECT_EQ(wave.format, 1u);
        EXPECT_TRUE(wave.channels == 1 || wave.channels == 2);
        EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100);
        EXPECT_EQ(wave.bits, 16u);
        EXPECT_EQ(wave.blockAlign, wave.channels * 2);
        EXPECT_EQ(wave.byteRate, wave.rate * wave.blockAlign);
        EXPECT_FALSE(wave.samples.empty());
    }
}

TEST(GeneratedEffects, LevelsAreCleanAndNearTheTarget)
{
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(effectPath(n));
        const Wave wave = readWave(effectPath(n));
        ASSERT_FALSE(wave.samples.empty());
        int peak = 0;
        double sum = 0.0;
        for (const int16_t s : wave.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            // Summed with its sign, so a wave centred on zero cancels out. The mean checked below
            // may stray by about 164 of 32768 steps.
            sum += s;
        }
        // Loud enough to be heard over the music, never at full scale.
        EXPECT_LT(peak, 32000);
        // Decibels below full scale: -16 dB is a peak of about 5193. A silent file has a peak of
        // 0, whose logarithm is minus infinity, and fails as well.
        EXPECT_GT(20.0 * std::log10(peak / 32768.0), -16.0);
        // No offset, and no click where the effect starts or is over.
        EXPECT_LT(std::fabs(sum / static_cast<double>(wave.samples.size())), 0.005 * 32768.0);
        // 330 is about one percent of full scale, so the jump from or to silence stays small.
        EXPECT_LT(std::abs(static_cast<int>(wave.samples.front())), 330);
        EXPECT_LT(std::abs(static_cast<int>(wave.samples.back())), 330);
    }
}

TEST(GeneratedEffects, RepeatedEffectsFitBetweenTheirRepeats)
{
    // Effects the game plays again and again must be over before they are cut off.
    const struct {
        int effect;
        double longest;  // seconds
    } cases[] = {
        {8, 0.12},  // stage-intro frames, 120 ms apart
        {10, 1.0},  // countdown beeps, a second apart
        {12, 2.0},  // hurry warning, twice 2 s apart
        {6, 0.15},  // cursor blips while the player flicks through the menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(effectPath(c.effect));
        const Wave wave = readWave(effectPath(c.effect));
        ASSERT_GT(wave.rate, 0u);
        // There is one stored sample for each block, so the count over the rate is the length in
        // seconds for mono and stereo alike. At 22050 Hz, 0.12 s allows 2646 samples.
        EXPECT_LE(static_cast<double>(wave.samples.size()) / wave.rate, c.longest);
    }
}

// A standard MIDI file read event by event.
struct Midi {
    bool headerValid = false;
    uint32_t format = 0, trackCount = 0, division = 0;
    uint32_t tracksFound = 0;
    bool tracksValid = true;  // length fields match and each ends with end-of-track
    std::vector<uint32_t> trackEnds;
    uint32_t tempo = 0;                         // microseconds a quarter
    std::map<uint32_t, uint32_t> tempoChanges;  // tick -> microseconds a quarter
    // Start values for a running minimum and maximum. A tune without notes keeps the huge first
    // tick and so fails the check that it sounds from its first beat.
    uint32_t firstNoteOn = UINT32_MAX, lastNoteOff = 0;
    uint32_t meterTop = 0, meterBottom = 0;
    std::map<int, int> notesOnChannel;
    int hangingNotes = 0;
};

// Adds one track's events to the totals that the tracks share in midi. The cursor is the by-value
// parameter at, which the lambda moves too. True comes back only if end-of-track is met exactly at
// end.
bool readTrack(const std::vector<uint8_t>& b, size_t at, size_t end, Midi& midi)
{
    uint32_t tick = 0;
    uint8_t status = 0;
    std::map<int, int> sounding;  // channel * 128 + key -> count
    // Reads a variable-length number: seven bits a byte, with the top bit set while more follow.
    // 83 60 gives 3 * 128 + 96 = 480. A number still unfinished after four bytes is refused.
    auto variable = [&](uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (at >= end) {
                return false;
            }
            const uint8_t byte = b[at++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) {
                return true;
            }
        }
        return false;
    };
    while (at < end) {
        uint32_t delta = 0;
        if (!variable(delta)) {
            return false;
        }
        tick += delta;
        if (at >= end) {
            return false;
        }
        // Data bytes have a clear top bit, so a byte without it means running status: the event
        // reuses the last status and the cursor stays on its first data byte.
        if (b[at] & 0x80) {
            status = b[at++];
        }
        if (status == 0xFF) {
            if (at >= end) {
                return false;
            }
            const uint8_t type = b[at++];
            uint32_t length = 0;
            if (!variable(length) || at + length > end) {
                return false;
            }
            if (type == 0x51 && length == 3) {
                midi.tempo = big(b, at, 3);
                midi.tempoChanges[tick] = midi.tempo;
            } else if (type == 0x58 && length == 4) {
                midi.meterTop = b[at];
                // The file stores the lower number of the meter as a power of two: 6/8 is written
                // as 6 and 3, and 1 << 3 gives 8.
                midi.meterBottom = 1u << b[at + 1];
            }
            at += length;
            if (type == 0x2F) {
                midi.trackEnds.push_back(tick);
                // The map belongs to this track alone, so a note must be ended in the track that
                // began it or it counts as hanging.
                for (const auto& [key, count] : sounding) {
                    midi.hangingNotes += count;
                }
                return at == end;  // end-of-track must be the last event
            }
            // A meta event ends running status. If the next event brings no status byte of its
            // own, the zero is caught by the test against 0x80 below.
            status = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!variable(length) || at + length > end) {
                return false;
            }
            at += length;
            continue;
        }
        if (status < 0x80) {
            return false;
        }
        const int kind = status & 0xF0;
        const int channel = status & 0x0F;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const size_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (at + dataBytes > end) {
            return false;
        }
        const int key = b[at];
        const int velocity = dataBytes == 2 ? b[at + 1] : 0;
        at += dataBytes;
        // A note-on with velocity 0 is a note-off by the MIDI standard, so it falls through to the
        // branch below.
        if (kind == 0x90 && velocity > 0) {
            ++sounding[channel * 128 + key];
            ++midi.notesOnChannel[channel];
            midi.firstNoteOn = std::min(midi.firstNoteOn, tick);
        } else if (kind == 0x80 || kind == 0x90) {
            midi.lastNoteOff = std::max(midi.lastNoteOff, tick);
            // A note-off with nothing sounding must not push the count below zero, where it would
            // hide a later hanging note.
            if (sounding[channel * 128 + key] > 0) {
                --sounding[channel * 128 + key];
            }
        }
    }
    return false;  // ran out of bytes before the end-of-track
}

Midi readMidi(const std::string& path)
{
    Midi midi;
    const auto b = readFile(path);
    if (b.size() < 14 || !tagAt(b, 0, "MThd") || big(b, 4, 4) != 6) {
        return midi;
    }
    midi.headerValid = true;
    midi.format = big(b, 8, 2);
    midi.trackCount = big(b, 10, 2);
    midi.division = big(b, 12, 2);
    size_t at = 14;
    while (at + 8 <= b.size()) {
        const uint32_t size = big(b, at + 4, 4);
        const size_t body = at + 8;
        if (!tagAt(b, at, "MTrk") || body + size > b.size()) {
            midi.tracksValid = false;
            return midi;
        }
        ++midi.tracksFound;
        // A faulty track marks the file as bad but does not end the walk: the length field still
        // leads to the next track, so tracksFound stays comparable with the header's count.
        if (!readTrack(b, body, body + size, midi)) {
            midi.tracksValid = false;
        }
        at = body + size;
    }
    if (at != b.size()) {
        midi.tracksValid = false;
    }
    return midi;
}

// The title's tune and the stages'. A match lasts three minutes: a stage's
// tune runs a minute or more before it comes round again; the title's is
// heard for a while between matches.
struct TuneFile {
    const char* path;
    double shortestSeconds;
    double longestSeconds;
};
constexpr TuneFile tuneFiles[] = {
    {"bgm/BGM00.mid", 30.0, 65.0},  {"bgm/BGM01.mid", 60.0, 120.0}, {"bgm/BGM02.mid", 60.0, 120.0},
    {"bgm/BGM03.mid", 60.0, 120.0}, {"bgm/BGM04.mid", 60.0, 120.0}, {"bgm/BGM05.mid", 60.0, 120.0},
};

TEST(GeneratedTunes, EveryFileIsAWellFormedStandardMidiFile)
{
    for (const TuneFile& tune : tuneFiles) {
        const std::string path = tune.path;
        SCOPED_TRACE(path);
        const Midi midi = readMidi(path);
        ASSERT_TRUE(midi.headerValid);
        EXPECT_TRUE(midi.format == 0 || midi.format == 1);
        EXPECT_EQ(midi.division & 0x8000u, 0u);  // ticks a quarter, not frame time
        EXPECT_EQ(midi.tracksFound, midi.trackCount);
        EXPECT_TRUE(midi.tracksValid);
        EXPECT_EQ(midi.trackEnds.size(), midi.trackCount);
    }
}

// Seconds from the start to a tick, through every tempo change before it.
double secondsAt(const Midi& midi, uint32_t tick)
{
    double seconds = 0.0;
    uint32_t from = 0;
    uint32_t tempo = 500000;  // the standard's default before any tempo event
    for (const auto& [at, microseconds] : midi.tempoChanges) {
        // The map is ordered by tick, so no later entry can matter once one reaches the target.
        if (at >= tick)
            break;
        // Each stretch counts at the tempo in force before the change. With 480 ticks a quarter,
        // 960 ticks at 500000 take 1 s; 960 more at 400000 add 0.8 s.
        seconds += static_cast<double>(at - from) * tempo / 1e6 / midi.division;
        from = at;
        tempo = microseconds;
    }
    return seconds + static_cast<double>(tick - from) * tempo / 1e6 / midi.division;
}

TEST(GeneratedTunes, EveryTuneLoopsOnABarLineWithNothingLeftSounding)
{
    for (const TuneFile& tune : tuneFiles) {
        const std::string path = tune.path;
        SCOPED_TRACE(path);
        const Midi midi = readMidi(path);
        ASSERT_TRUE(midi.tracksValid);
        ASSERT_FALSE(midi.trackEnds.empty());
        ASSERT_GT(midi.meterBottom, 0u);
        const uint32_t barTicks = midi.division * 4 * midi.meterTop / midi.meterBottom;
        ASSERT_GT(barTicks, 0u);
        const uint32_t end = midi.trackEnds.front();
        // All tracks end together, so the restart comes at one moment for every part.
        for (const uint32_t trackEnd : midi.trackEnds) {
            EXPECT_EQ(trackEnd, end);
        }
        EXPECT_EQ(end % barTicks, 0u);
        EXPECT_EQ(midi.hangingNotes, 0);
        EXPECT_GE(secondsAt(midi, end), tune.shortestSeconds);
        EXPECT_LE(secondsAt(midi, end), tune.longestSeconds);
        // No gap at the join: it sounds from its first beat to its last bar.
        EXPECT_LT(midi.firstNoteOn, midi.division);
        EXPECT_GT(midi.lastNoteOff + barTicks, end);
    }
}

// The game plays each tune's recording round and round: one pass of it must
// last exactly what the MIDI file loops on, or the beat would stumble at
// every join. Half a sample of rounding is all there is; a few
// milliseconds are allowed.
TEST(GeneratedTunes, EveryRecordingLastsItsTunesLoop)
{
    constexpr double ToleranceMs = 3.0;
    for (const TuneFile& tune : tuneFiles) {
        const std::string midiPath = tune.path;
        const std::string recording = midiPath.substr(0, midiPath.size() - 4) + ".ogg";
        SCOPED_TRACE(recording);
        const Midi midi = readMidi(midiPath);
        ASSERT_TRUE(midi.tracksValid);
        OggFile::Info info;
        std::string why;
        ASSERT_TRUE(OggFile::validateFile(recording.c_str(), info, why)) << why;
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.rate, 44100) << "the rate the game's mixer runs at";
        const double loopMs = 1000.0 * secondsAt(midi, midi.trackEnds.front());
        EXPECT_NEAR(1000.0 * static_cast<double>(info.frames) / static_cast<double>(info.rate), loopMs, ToleranceMs);
    }
}

TEST(GeneratedTunes, EveryTuneHasItsTempoDrumsAndParts)
{
    for (const TuneFile& tune : tuneFiles) {
        const std::string path = tune.path;
        SCOPED_TRACE(path);
        const Midi midi = readMidi(path);
        ASSERT_GT(midi.tempo, 0u);
        const double bpm = 60000000.0 / midi.tempo;
        EXPECT_GE(bpm, 120.0);
        EXPECT_LE(bpm, 170.0);
        EXPECT_TRUE(midi.notesOnChannel.count(9) != 0) << "no drums on channel 10";
        int melodicParts = 0;
        for (const auto& [channel, notes] : midi.notesOnChannel) {
            melodicParts += channel != 9 && notes > 0 ? 1 : 0;
        }
        EXPECT_GE(melodicParts, 3) << "melody, bass and chords expected";
    }
}

}  // namespace
