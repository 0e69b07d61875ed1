/*
 * Checks three sound-file readers, for wave, MIDI and Ogg Vorbis, against byte images built in
 * memory, so no sound files need to be kept beside the tests. Small builders write headers, chunks
 * and events in file order, and take deliberate lies about lengths or counts, which lets a case
 * differ from a good file in one chosen place. Most tests then walk a table of named cases and
 * compare the reader's verdict with the expected one, and for Ogg also a word of the reason given.
 * Tests of the path-taking calls write the same kind of bytes into a temporary folder first. The
 * limits on tempo, density and length matter because these tunes are looped while audio is being
 * mixed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "PlatformFixtures.h"
#include "platform/MidiFile.h"
#include "platform/OggFile.h"
#include "platform/WaveFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as RIFF stores its numbers, and the casts drop whatever lies above 16
// bits. 22050 is 0x5622 and comes out as 22 56. The MIDI helpers below need the high byte first,
// so they do not use this.
void put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, then high half, which keeps the whole number little-endian: 44100 is 0x0000AC44
// and comes out as 44 AC 00 00.
void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Builds a wave chunk by chunk so each case can break one thing.
struct WaveBuilder {
    Bytes body;  // everything after "WAVE"

    // Appends one chunk; chunks land in the file in the order of the calls. sizeDelta changes only
    // the size the chunk claims and never the bytes written, which is how a case makes a chunk lie
    // about its length.
    WaveBuilder& chunk(const char* tag, const Bytes& data, int sizeDelta = 0)
    {
        body.insert(body.end(), tag, tag + 4);
        // The sum is taken as a signed int so that it can go below zero: 8 bytes with a delta of
        // -9 give -1, stored as 0xFFFFFFFF.
        put32(body, static_cast<uint32_t>(static_cast<int>(data.size()) + sizeDelta));
        body.insert(body.end(), data.begin(), data.end());
        // RIFF chunks start on even offsets, so an odd chunk gets a pad byte that its size does
        // not count. The choice follows the bytes really written, not the claimed size: 5 bytes of
        // data take up 6.
        if (data.size() % 2 == 1)
            body.push_back(0);
        return *this;
    }
    // Works out block align and byte rate from the other values, so a case that needs them to
    // disagree must build its chunk by hand. extra counts the bytes after the first 16, including
    // the two-byte size field itself, and so must be 0 or at least 2.
    WaveBuilder& format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t extra = 0)
    {
        Bytes f;
        // Whole bytes per sample, rounded down: 2 channels of 8 bits give 2, while 12 bits count
        // as one byte and 4 bits as none.
        const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
        put16(f, tag);
        put16(f, channels);
        put32(f, rate);
        put32(f, rate * align);
        put16(f, align);
        put16(f, bits);
        if (extra > 0) {
            // The size field leaves out its own two bytes: an extra of 24 stores 22 and makes the
            // chunk 40 bytes long. The resize then fills the remainder with 0xAB, which differs
            // from the sample fill.
            put16(f, static_cast<uint32_t>(extra - 2));
            f.resize(16 + extra, 0xAB);
        }
        return chunk("fmt ", f);
    }
    WaveBuilder& pcm() { return format(1, 1, 22050, 16); }
    // Fills the samples with 0x11, a value the tests look for at the data offset to see that the
    // reader landed on the samples and not on a header or another chunk.
    WaveBuilder& samples(size_t bytes, int sizeDelta = 0) { return chunk("data", Bytes(bytes, 0x11), sizeDelta); }

    // Leaves the builder unchanged and wraps its chunks in the 12-byte RIFF header. riffDelta
    // makes the outer size claim more or less than is there.
    Bytes file(int riffDelta = 0) const
    {
        Bytes out = {'R', 'I', 'F', 'F'};
        // The RIFF size counts everything after itself, thus the four letters of "WAVE" plus the
        // chunks. With plain PCM and 8 sample bytes that is 4 + 24 + 16 = 44, in a file of 52
        // bytes.
        put32(out, static_cast<uint32_t>(static_cast<int>(body.size()) + 4 + riffDelta));
        out.insert(out.end(), {'W', 'A', 'V', 'E'});
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST(WaveFile, AcceptsPlainPcmAndFindsItsSamples)
{
    struct Case {
        const char* name;
        Bytes bytes;
        WaveFormat format;
        size_t dataSize;
    };
    // The expected size is the usable one, not always the one in the chunk. Seven bytes of 16-bit
    // mono hold three whole frames of 2 bytes, so 6 are expected. An extra of 2 stores an extra
    // size of 0, and an extra of 24 stores 22.
    const Case cases[] = {
        {"plain", WaveBuilder().pcm().samples(100).file(), {1, 1, 22050, 44100, 2, 16, 0}, 100},
        {"stereo 8-bit", WaveBuilder().format(1, 2, 11025, 8).samples(64).file(), {1, 2, 11025, 22050, 2, 8, 0}, 64},
        {"format with extra size",
         WaveBuilder().format(1, 1, 22050, 16, 2).samples(10).file(),
         {1, 1, 22050, 44100, 2, 16, 0},
         10},
        {"long format record read only to its 18 bytes",
         WaveBuilder().format(1, 1, 22050, 16, 24).samples(10).file(),
         {1, 1, 22050, 44100, 2, 16, 22},
         10},
        {"odd chunk before the samples, padded",
         WaveBuilder().pcm().chunk("LIST", Bytes(5, 'x')).samples(8).file(),
         {1, 1, 22050, 44100, 2, 16, 0},
         8},
        {"samples before the format", WaveBuilder().samples(6).pcm().file(), {1, 1, 22050, 44100, 2, 16, 0}, 6},
        {"half a sample frame at the end is dropped",
         WaveBuilder().pcm().samples(7).file(),
         {1, 1, 22050, 44100, 2, 16, 0},
         6},
        {"trailing bytes after the RIFF chunk",
         [] {
             Bytes b = WaveBuilder().pcm().samples(4).file();
             // Added after file() has written the RIFF size, so these three bytes lie outside the
             // RIFF chunk and must not upset the reader.
             b.insert(b.end(), {1, 2, 3});
             return b;
         }(),
         {1, 1, 22050, 44100, 2, 16, 0},
         4},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported inside this pass of the loop; without it
        // the shared checks below would not tell which case failed.
        SCOPED_TRACE(c.name);
        WaveFile wave;
        // Must be an ASSERT: the checks after it read wave, which means nothing when parse refuses
        // the bytes. It ends the whole test, so later cases do not run.
        ASSERT_TRUE(WaveFile::parse(c.bytes.data(), c.bytes.size(), wave));
        EXPECT_EQ(wave.format.formatTag, c.format.formatTag);
        EXPECT_EQ(wave.format.channels, c.format.channels);
        EXPECT_EQ(wave.format.samplesPerSec, c.format.samplesPerSec);
        EXPECT_EQ(wave.format.blockAlign, c.format.blockAlign);
        EXPECT_EQ(wave.format.bitsPerSample, c.format.bitsPerSample);
        EXPECT_EQ(wave.format.extraSize, c.format.extraSize);
        EXPECT_EQ(wave.dataSize, c.dataSize);
        // Guards the index on the next line, which would read outside the vector if the offset
        // were wrong.
        ASSERT_LE(wave.dataOffset + wave.dataSize, c.bytes.size());
        EXPECT_EQ(c.bytes[wave.dataOffset], 0x11);
    }
}

TEST(WaveFile, RefusesMalformedFiles)
{
    Bytes notRiff = WaveBuilder().pcm().samples(8).file();
    // Copies exactly four letters, without the terminating zero, over the tag at the start; the
    // form type "WAVE" sits at offset 8, behind the tag and the size.
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes notWave = WaveBuilder().pcm().samples(8).file();
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    const Bytes good = WaveBuilder().pcm().samples(8).file();

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Most cases leave the rest of the file sound so that the named defect is what gets it
    // refused. The size near 2^32 is 0xFFFFFFFF: added to a data offset of 44 in 32 bits it would
    // wrap to 43 and seem to fit. The file cut in the samples keeps 49 of its 52 bytes while its
    // sizes still claim them all.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than a RIFF header", Bytes(good.begin(), good.begin() + 10)},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"no data chunk", WaveBuilder().pcm().file()},
        {"no fmt chunk", WaveBuilder().samples(8).file()},
        {"neither chunk", WaveBuilder().chunk("LIST", Bytes(4, 0)).file()},
        {"data chunk runs past the end", WaveBuilder().pcm().samples(8, 1).file()},
        {"data size near 2^32", WaveBuilder().pcm().samples(8, -9).file()},
        {"fmt chunk runs past the end", WaveBuilder().chunk("fmt ", Bytes(16, 0), 100).file()},
        {"RIFF size past the end", WaveBuilder().pcm().samples(8).file(2)},
        {"file cut in the samples", Bytes(good.begin(), good.end() - 3)},
        {"fmt too short", WaveBuilder().chunk("fmt ", Bytes(14, 1)).samples(8).file()},
        {"not PCM", WaveBuilder().format(3, 1, 22050, 32).samples(8).file()},
        {"compressed", WaveBuilder().format(2, 1, 22050, 4).samples(8).file()},
        {"no channels", WaveBuilder().format(1, 0, 22050, 16).samples(8).file()},
        {"twelve-bit samples", WaveBuilder().format(1, 1, 22050, 12).samples(8).file()},
        {"zero sample rate", WaveBuilder().format(1, 1, 0, 16).samples(8).file()},
        {"empty data", WaveBuilder().pcm().samples(0).file()},
        {"block align that does not fit the samples",
         [] {
             // Built by hand because format() would work out a matching block align. Two channels
             // of 16 bits make a frame of 4 bytes, which the byte rate of 88200 = 22050 * 4 agrees
             // with, and only the align of 1 does not.
             WaveBuilder b;
             Bytes f;
             put16(f, 1);
             put16(f, 2);
             put32(f, 22050);
             put32(f, 88200);
             put16(f, 1);  // should be 4
             put16(f, 16);
             return b.chunk("fmt ", f).samples(8).file();
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveFile wave;
        EXPECT_FALSE(WaveFile::parse(c.bytes.data(), c.bytes.size(), wave));
    }
}

TEST(WaveFile, CanonicalCopyKeepsTheSamplesBehindAPlainHeader)
{
    // Has all that a plain header lacks: 4 extra format bytes and an odd, padded chunk before the
    // samples. These start at 12 + 28 + 12 + 8 = 60 here, so an offset of 44 in the copy shows
    // that the header was written anew.
    const Bytes original = WaveBuilder().format(1, 2, 11025, 8, 4).chunk("LIST", Bytes(3, 'z')).samples(6).file();
    WaveFile wave;
    ASSERT_TRUE(WaveFile::parse(original.data(), original.size(), wave));
    // canonical() is handed the same bytes that were parsed, since the offset and size found by
    // parse() hold only for that buffer.
    const Bytes plain = wave.canonical(original.data());
    ASSERT_EQ(plain.size(), 44u + 6u);
    WaveFile again;
    ASSERT_TRUE(WaveFile::parse(plain.data(), plain.size(), again));
    EXPECT_EQ(again.dataOffset, 44u);
    EXPECT_EQ(again.dataSize, 6u);
    EXPECT_EQ(again.format.channels, 2);
    EXPECT_EQ(again.format.samplesPerSec, 11025u);
    EXPECT_EQ(Bytes(plain.begin() + 44, plain.end()), Bytes(6, 0x11));
}

// Puts an MThd chunk in front of the given chunks. The header's fields are taken as they come, so
// its track count may disagree with the chunks that follow. Unlike RIFF, chunks get no pad byte
// after an odd length.
Bytes midi(const Bytes& header, const std::vector<std::pair<const char*, Bytes>>& chunks)
{
    // Only the lowest byte of the header length is filled in, so a header here must stay under 256
    // bytes.
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, static_cast<uint8_t>(header.size())};
    out.insert(out.end(), header.begin(), header.end());
    for (const auto& [tag, data] : chunks) {
        // Takes four bytes by count and does not stop at a zero, which lets a case use a tag that
        // contains one.
        out.insert(out.end(), tag, tag + 4);
        const uint32_t n = static_cast<uint32_t>(data.size());
        // MIDI lengths go high byte first: 12 becomes 00 00 00 0C.
        out.insert(out.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

// A tune of one note, and then tracks that hold only their end.
Bytes manyTracks(size_t count)
{
    // count must be at least 1, because the first track is replaced below. Each track starts as a
    // lone end marker; without the one note put into the first, the tune would be refused for
    // having no notes, whatever the number of tracks.
    std::vector<std::pair<const char*, Bytes>> chunks(count, {"MTrk", {0x00, 0xFF, 0x2F, 0x00}});
    chunks[0].second = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    // The track count takes two bytes, high byte first, so a count of 256 or more is still stated
    // correctly.
    return midi({0, 1, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0, 96}, chunks);
}

Bytes fromHex(const char* hex)
{
    // Reads two digits at a time, so "4d54" gives 4D 54, and a single digit left over at the end
    // is dropped.
    Bytes b;
    for (const char* p = hex; p[0] != '\0' && p[1] != '\0'; p += 2)
        b.push_back(static_cast<uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return b;
}

TEST(MidiFile, ChecksHeaderTracksAndChunkLengths)
{
    // Three numbers of two bytes each: format 1, two tracks, 96 ticks a beat. The header below is
    // format 0 with one track.
    const Bytes header = {0, 1, 0, 2, 0, 96};
    const Bytes oneTrack = {0, 0, 0, 1, 0, 96};
    const Bytes track = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    Bytes wrongMagic = midi(header, {{"MTrk", track}, {"MTrk", track}});
    wrongMagic[3] = 'D';
    Bytes headerPastEnd = midi(header, {});
    // Byte 7 is the low byte of the header's length, which now claims 40 bytes in a file of 14.
    headerPastEnd[7] = 40;
    Bytes trackPastEnd = midi(oneTrack, {{"MTrk", track}});
    // The track still claims 12 bytes but only 11 are left.
    trackPastEnd.pop_back();
    Bytes hugeTrack = midi(oneTrack, {{"MTrk", track}});
    // The header chunk takes 14 bytes and the track's tag 4, so its length starts at offset 18.
    // The 12 becomes 0xFF00000C.
    hugeTrack[18] = 0xFF;  // top byte of the track length

    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    // Where an unknown chunk stands decides its fate: after the last track it is accepted, between
    // two tracks it is refused, and with a name that is not letters it is refused even at the end.
    // The header must be exactly six bytes long; four and eight are both turned down.
    const Case cases[] = {
        {"one track", platform_fixtures::shortMidi(), true},
        {"two tracks and an unknown chunk after them",
         midi(header, {{"MTrk", track}, {"MTrk", track}, {"XFIH", {1, 2}}}), true},
        // The synthesizer never finds a track behind such a chunk and stalls.
        {"an unknown chunk between two tracks", midi(header, {{"MTrk", track}, {"XFIH", {1, 2}}, {"MTrk", track}}),
         false},
        {"a second header between two tracks",
         midi(header, {{"MTrk", track}, {"MThd", {0, 1, 0, 2, 0, 96}}, {"MTrk", track}}), false},
        {"as many tracks as the synthesizer plays", manyTracks(MidiFile::MaxTracks), true},
        {"a track more than the synthesizer plays", manyTracks(MidiFile::MaxTracks + 1), false},
        {"an unknown chunk whose name is not letters", midi(oneTrack, {{"MTrk", track}, {"\x01\x02\xFF\x00", {1}}}),
         false},
        {"longer header", midi({0, 0, 0, 1, 0, 96, 0, 0}, {{"MTrk", track}}), false},
        {"empty", {}, false},
        {"wrong magic", wrongMagic, false},
        {"header shorter than six", midi({0, 0, 0, 1}, {{"MTrk", track}}), false},
        {"header past the end", headerPastEnd, false},
        {"no track", midi({0, 1, 0, 0, 0, 96}, {}), false},
        {"only an unknown chunk", midi(oneTrack, {{"XFIH", {1}}}), false},
        {"track cut short", trackPastEnd, false},
        {"track length near 2^32", hugeTrack, false},
        {"chunk header cut off",
         [&] {
             Bytes b = midi(oneTrack, {{"MTrk", track}});
             b.insert(b.end(), {'M', 'T', 'r'});
             return b;
         }(),
         false},
        {"header counts more tracks than there are", midi(header, {{"MTrk", track}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MidiFile::validate(c.bytes.data(), c.bytes.size()), c.valid);
    }
}

// Wraps the events in a single track; the default header is format 0 with 96 ticks a beat, so
// cases about format or time division pass their own.
Bytes oneTrackTune(const Bytes& events, const Bytes& header = {0, 0, 0, 1, 0, 96})
{
    return midi(header, {{"MTrk", events}});
}

// The synthesizer loops a tune without end, in the audio thread, under the
// audio lock; a tune without notes or without length never lets it go.
TEST(MidiFile, AcceptsOnlyTunesWhoseEveryEventReadsCleanlyAndThatPlayNotesForSomeTime)
{
    const Bytes noteOn = {0x00, 0x90, 60, 100};
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    // Joins whole events into one track. Each part brings its own delta time as its first byte or
    // bytes, so parts can be put in another order without changing the others.
    auto events = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // 0x60 is 96 ticks, one beat at the default division. This is what gives most of the good
    // tunes below their length.
    const Bytes noteOffLater = {0x60, 0x80, 60, 0};

    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    // Most bad cases keep a note and some time so that only the named defect is left. In the
    // running status case, 60, 0 reuses the earlier 0x90, and a note-on of velocity 0 means note
    // off; that is also why a tune of such note-ons alone counts as silent. Delta times hold seven
    // bits a byte with the top bit saying that more follow, and may take four bytes at most. A
    // division whose top byte is 0xE7 has its high bit set, which marks frame-based time.
    const Case cases[] = {
        {"the hanging tune: one track holding only its end",
         fromHex("4d546864000000060000000100604d54726b0000000400ff2f00"), false},
        {"a note and its end a beat later", oneTrackTune(events({noteOn, noteOffLater, end})), true},
        {"running status carries the note off", oneTrackTune(events({noteOn, {0x60, 60, 0}, end})), true},
        {"meta and system-exclusive events between notes",
         oneTrackTune(
             events({{0x00, 0xFF, 0x03, 0x02, 'h', 'i'}, {0x00, 0xF0, 0x02, 0x7E, 0xF7}, noteOn, noteOffLater, end})),
         true},
        {"no end marker", oneTrackTune(events({noteOn, noteOffLater})), false},
        {"an escaped event", oneTrackTune(events({noteOn, {0x00, 0xF7, 0x02, 0x01, 0x02}, noteOffLater, end})), false},
        {"a time signature of three bytes",
         oneTrackTune(events({{0x00, 0xFF, 0x58, 0x03, 4, 2, 24}, noteOn, noteOffLater, end})), false},
        {"a key signature of three bytes",
         oneTrackTune(events({{0x00, 0xFF, 0x59, 0x03, 0, 0, 0}, noteOn, noteOffLater, end})), false},
        {"a time offset of four bytes",
         oneTrackTune(events({{0x00, 0xFF, 0x54, 0x04, 0, 0, 0, 0}, noteOn, noteOffLater, end})), false},
        {"time and key signatures of their own lengths",
         oneTrackTune(events(
             {{0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}, {0x00, 0xFF, 0x59, 0x02, 0, 0}, noteOn, noteOffLater, end})),
         true},
        {"a data byte without running status", oneTrackTune(events({{0x00, 60, 100}, noteOffLater, end})), false},
        {"running status cancelled by a meta event",
         oneTrackTune(events({noteOn, {0x00, 0xFF, 0x01, 0x00}, {0x60, 60, 0}, end})), false},
        {"a delta time of five bytes", oneTrackTune(events({noteOn, {0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}, end})),
         false},
        {"a delta time cut off by the track's end", oneTrackTune(events({noteOn, {0x81}})), false},
        {"a note cut off by the track's end", oneTrackTune(events({noteOn, {0x60, 0x80, 60}})), false},
        {"a status byte among a note's data", oneTrackTune(events({{0x00, 0x90, 60, 0x90}, noteOffLater, end})), false},
        {"a meta event longer than its track", oneTrackTune(events({noteOn, noteOffLater, {0x00, 0xFF, 0x01, 0x40}})),
         false},
        {"a meta length that never ends", oneTrackTune(events({noteOn, {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}})),
         false},
        {"a system-exclusive longer than its track", oneTrackTune(events({noteOn, noteOffLater, {0x00, 0xF0, 0x7F}})),
         false},
        {"a system message with no place in a file", oneTrackTune(events({noteOn, {0x00, 0xF8}, end})), false},
        {"events after the end marker", oneTrackTune(events({noteOn, {0x60, 0xFF, 0x2F, 0x00}, noteOffLater})), false},
        {"an end marker with a length", oneTrackTune(events({noteOn, {0x60, 0xFF, 0x2F, 0x01, 0x00}})), false},
        {"a tempo of zero", oneTrackTune(events({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, noteOn, noteOffLater, end})),
         false},
        {"a tempo of two bytes", oneTrackTune(events({{0x00, 0xFF, 0x51, 0x02, 1, 0}, noteOn, noteOffLater, end})),
         false},
        {"no notes, only time", oneTrackTune(events({{0x60, 0xB0, 7, 100}, end})), false},
        {"only silent note-ons", oneTrackTune(events({{0x00, 0x90, 60, 0}, {0x60, 0xFF, 0x2F, 0x00}})), false},
        {"notes but no time", oneTrackTune(events({noteOn, {0x00, 0x80, 60, 0}, end})), false},
        {"time division of zero", oneTrackTune(events({noteOn, noteOffLater, end}), {0, 0, 0, 1, 0, 0}), false},
        {"frame-based time division", oneTrackTune(events({noteOn, noteOffLater, end}), {0, 0, 0, 1, 0xE7, 40}), false},
        {"format 3", oneTrackTune(events({noteOn, noteOffLater, end}), {0, 3, 0, 1, 0, 96}), false},
        {"the notes in a track the header does not count",
         [&] { return midi({0, 1, 0, 1, 0, 96}, {{"MTrk", end}, {"MTrk", events({noteOn, noteOffLater, end})}}); }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MidiFile::validate(c.bytes.data(), c.bytes.size()), c.valid);
        // validate() and problem() must agree: a null reason goes with an accepted file and any
        // other with a refused one.
        EXPECT_EQ(MidiFile::problem(c.bytes.data(), c.bytes.size()) == nullptr, c.valid);
    }
}

// Events at a tempo, each a delta of ticks after the one before: a note on,
// then its note off, over and over.
Bytes notesApart(uint32_t microsPerBeat, uint8_t ticksApart, size_t notes, const Bytes& tail = {})
{
    // A tempo event holds microseconds per beat in three bytes, high byte first: 100000 becomes 01
    // 86 A0. The value must therefore stay below 2^24.
    Bytes events = {0x00,
                    0xFF,
                    0x51,
                    0x03,
                    static_cast<uint8_t>(microsPerBeat >> 16),
                    static_cast<uint8_t>(microsPerBeat >> 8),
                    static_cast<uint8_t>(microsPerBeat)};
    // Each note adds two events and twice ticksApart to the length. The delta is written as a
    // single byte, so ticksApart must stay below 0x80; a larger value would be read as the start
    // of a longer delta.
    for (size_t i = 0; i < notes; ++i)
        events.insert(events.end(), {ticksApart, 0x90, 60, 100, ticksApart, 0x80, 60, 0});
    // The tail must be whole events with their own delta times, as it goes between the last note
    // off and the end marker.
    events.insert(events.end(), tail.begin(), tail.end());
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    return oneTrackTune(events);
}

// The synthesizer plays the tune over and over inside the audio thread,
// reading the file again at each start and sending every event on time: a
// tune it cannot keep up with keeps it from ever mixing the next block.
TEST(MidiFile, AcceptsOnlyTunesTheSynthesizerKeepsUpWith)
{
    // At 96 ticks a beat: 100 ms a beat is a tick of about 1 ms, 960 us a
    // beat one of 10 us, 1 us a beat one of about 10 ns.
    const Bytes longRest = {0x8F, 0xFF, 0xFF, 0x7F, 0x80, 60, 0};  // 2^28 - 1 ticks
    const Bytes tenthOfASecond = {0x64, 0x80, 60, 0};              // 100 ticks
    const Bytes secondRest = {0x86, 0x8D, 0x20, 0x80, 60, 0};      // 100000 ticks
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    // The cases stand in pairs on either side of a limit. A loop of one note with 46 ticks apart
    // lasts 92 ticks, at 1.04 ms each about 96 ms; 51 apart gives 102 ticks, about 106 ms. 625
    // notes 8 ticks of 10 us apart make 1250 events in 100 ms, which passes only when a second of
    // rest follows before the loop. With 0 ticks apart all notes fall on one tick, and the
    // 100-tick tail keeps such a loop above the shortest length.
    const Case cases[] = {
        // Found by fuzzing: an odd chunk named like a header between tracks.
        {"the tune that stalled the audio thread",
         fromHex("4d546864000000060001000701e04d54726b0000002000ff03075374b3006190002699430306a25e00ff58040402180884f50"
                 "0ff2f004d54726b0000002000ff03075374616765201200ff510306a25e00ff58040402180884f500ff2f004d54726b0000"
                 "0005f000ff2f004d54726b0000002000ff03070074616765203400ff51030605f000ff5804040218088bd800ff2f004d5468"
                 "6400000001e04d54726b0000002000ff03075374616765201200ff510306a25e00ff58040402180884f500ff2f004d54726b"
                 "00000005f000ff2f004d54726b0000002000ff03075374616765203100ff51030605f000ff5804040218088bd800ff2f00"),
         false},
        {"1 us a beat, notes a tick apart", notesApart(1, 1, 400), false},
        {"1 us a beat, notes a tick apart, then a long rest", notesApart(1, 1, 20000, longRest), false},
        {"a loop of 96 ms", notesApart(100000, 46, 1), false},
        {"a loop of 106 ms", notesApart(100000, 51, 1), true},
        {"an event every 110 us", notesApart(960, 11, 10000), true},
        {"an event every 90 us", notesApart(960, 9, 10000), false},
        {"1250 events in a tenth of a second, then a rest", notesApart(960, 8, 625, secondRest), true},
        {"1250 events in a tenth of a second, over and over", notesApart(960, 8, 625), false},
        {"64 notes struck at once, ten times a second", notesApart(100000, 0, 64, tenthOfASecond), true},
        {"65 notes struck at once", notesApart(100000, 0, 65, tenthOfASecond), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If a bad tune is accepted, the reason printed here is a null pointer, which googletest
        // writes as "(null)".
        EXPECT_EQ(MidiFile::problem(c.bytes.data(), c.bytes.size()) == nullptr, c.valid)
            << MidiFile::problem(c.bytes.data(), c.bytes.size());
    }
}

TEST(MidiFile, ValidatesFilesAndFailsOnAMissingOne)
{
    platform_fixtures::TempFolder folder;
    folder.write("bgm/good.mid", platform_fixtures::shortMidi());
    folder.write("bgm/empty.mid", {});
    EXPECT_TRUE(MidiFile::validateFile(folder.file("bgm/good.mid").c_str()));
    EXPECT_FALSE(MidiFile::validateFile(folder.file("bgm/empty.mid").c_str()));
    EXPECT_FALSE(MidiFile::validateFile(folder.file("bgm/none.mid").c_str()));
    // A good tune padded with a chunk after its track to the bound, and past it.
    for (const size_t size : {MidiFile::MaxBytes, MidiFile::MaxBytes + 1}) {
        SCOPED_TRACE(size);
        Bytes padded = platform_fixtures::shortMidi();
        // The 8 is the tag and length of the added chunk, so the file comes out at exactly the
        // wanted size. Its claimed length must match the bytes there, or the tune would be refused
        // for a chunk past its end instead of for its size.
        const size_t padding = size - padded.size() - 8;
        padded.insert(padded.end(),
                      {'X', 'F', 'I', 'H', static_cast<uint8_t>(padding >> 24), static_cast<uint8_t>(padding >> 16),
                       static_cast<uint8_t>(padding >> 8), static_cast<uint8_t>(padding)});
        padded.resize(size);
        folder.write("bgm/padded.mid", padded);
        std::string why;
        // The bound itself is still allowed; one byte more is refused, and the reason must name
        // the size.
        EXPECT_EQ(MidiFile::validateFile(folder.file("bgm/padded.mid").c_str(), why), size == MidiFile::MaxBytes);
        if (size > MidiFile::MaxBytes) {
            EXPECT_NE(why.find("larger"), std::string::npos) << why;
        }
    }
}

// Where each Ogg page of a file starts and how long it is, from its header.
std::vector<std::pair<size_t, size_t>> oggPages(const Bytes& b)
{
    std::vector<std::pair<size_t, size_t>> pages;
    // Steps from page to page by their stated lengths and looks for no page mark, so it expects a
    // file made of whole pages from its first byte.
    for (size_t at = 0; at + 27 <= b.size();) {
        // An Ogg page header is 27 bytes, the last of which counts the segments. One length byte
        // per segment follows, and their sum is the body. Lengths of 255, 255 and 10 make a page
        // of 27 + 3 + 520 = 550 bytes.
        const size_t segments = b[at + 26];
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            size += b[at + 27 + i];
        pages.push_back({at, size});
        at += size;
    }
    return pages;
}

// Takes its own copy of the file, so the caller's stays whole, and cuts out a page given as start
// and length. The pages left keep their sequence numbers and checksums, so the gap shows only in
// the numbering, or in the missing end mark when the last page is taken.
Bytes without(Bytes b, std::pair<size_t, size_t> page)
{
    b.erase(b.begin() + static_cast<long>(page.first), b.begin() + static_cast<long>(page.first + page.second));
    return b;
}

// A stream of whole, sound pages holding packets that are no Vorbis.
Bytes oggOfOtherCodec()
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 77);
    Bytes header = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0, 0, 0x44, 0xAC, 0, 0, 0, 0, 0};
    ogg_packet packet{};
    packet.packet = header.data();
    packet.bytes = static_cast<long>(header.size());
    // First and last packet at once, so the stream has a proper beginning and end and only the
    // codec can be the ground for refusing it.
    packet.b_o_s = 1;
    packet.e_o_s = 1;
    packet.granulepos = 48000;
    ogg_stream_packetin(&stream, &packet);
    Bytes out;
    ogg_page page;
    // A flush forces a page out even when little data is waiting, where the ordinary page call
    // would wait for more; it returns 0 once nothing is left. The page points into the stream's
    // own memory, so its bytes are copied out before the stream is cleared.
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&stream);
    return out;
}

// Each case breaks one thing a good recording has; the mixer would play it
// as noise, a loop that jumps early, silence, or one restarted without pause.
TEST(OggFile, AcceptsOnlyWholeVorbisRecordingsLongEnoughToLoop)
{
    const Bytes good = platform_fixtures::shortOgg(22050);
    const auto pages = oggPages(good);
    // The cases below take out or damage pages 1, 3 and 4 and the last one by index, so there must
    // be at least six for these to be different pages. The next check makes sure that the walk
    // ended exactly at the end of the file.
    ASSERT_GE(pages.size(), 6u) << "headers and audio on pages of their own";
    ASSERT_EQ(pages.back().first + pages.back().second, good.size());
    Bytes flipped = good;
    // Flips one bit halfway through the page. Its header and length stay as they were, so the
    // page's checksum is what gives the change away.
    flipped[pages[3].first + pages[3].second / 2] ^= 0x10;
    Bytes trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    Bytes chained = good;
    const Bytes another = platform_fixtures::shortOgg(8000);
    chained.insert(chained.end(), another.begin(), another.end());
    // A good recording stays beside each broken one to show that the base is sound. The last two
    // sit on either side of the shortest length: at 44100 frames a second, 4851 frames are 110 ms
    // and 3969 are 90 ms.
    const struct {
        const char* name;
        Bytes bytes;
        const char* problem;  // a word of the reason; nullptr: accepted
    } cases[] = {
        {"a good recording", good, nullptr},
        {"empty", {}, "not an Ogg"},
        {"a MIDI file", platform_fixtures::shortMidi(), "no whole Ogg page"},
        {"a byte changed inside a page", flipped, "no whole Ogg page"},
        {"cut inside its last page", Bytes(good.begin(), good.end() - 10), "inside a page"},
        {"cut after a whole page", without(good, pages.back()), "cut short"},
        {"a page of audio missing", without(good, pages[4]), "missing"},
        {"a page of its headers missing", without(good, pages[1]), "missing"},
        {"bytes after its end", trailing, "after its end"},
        {"another recording after its end", chained, "after its end"},
        {"another codec in sound pages", oggOfOtherCodec(), "not an Ogg Vorbis"},
        {"110 ms", platform_fixtures::shortOgg(4851), nullptr},
        {"90 ms", platform_fixtures::shortOgg(3969), "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OggFile::Info info;
        const char* problem = OggFile::problem(c.bytes.data(), c.bytes.size(), info);
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, nullptr) << problem;
        } else {
            // An ASSERT, because building a std::string from a null pointer on the next line is
            // undefined.
            ASSERT_NE(problem, nullptr);
            EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << problem;
        }
    }
    OggFile::Info info;
    ASSERT_EQ(OggFile::problem(good.data(), good.size(), info), nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.rate, 44100);
    EXPECT_EQ(info.frames, 22050u) << "to the sample, as the mixer loops it";
}

// Start-up reads only each recording's ends; a file missing, cut, of
// another kind or too short is refused all the same, and damage between
// the ends is left to the whole check when the tune is opened.
TEST(OggFile, AGlanceAtARecordingsEndsRefusesWhatStartUpMustRefuse)
{
    // Ten seconds: pages enough between the ends.
    const Bytes good = platform_fixtures::shortOgg(441000);
    const auto pages = oggPages(good);
    ASSERT_GE(pages.size(), 6u);
    // The glance takes in the headers and one page of audio at each end.
    const size_t glance = pages[3].first + pages[3].second;
    // If the two ends met, the damaged middle page would be read after all and the case that
    // expects it to pass would fail.
    ASSERT_LT(2 * glance, good.size()) << "the middle lies outside both ends";
    Bytes flipped = good;
    const auto& middle = pages[pages.size() / 2];
    flipped[middle.first + middle.second / 2] ^= 0x10;
    const struct {
        const char* name;
        Bytes bytes;
        const char* problem;  // a word of the reason; nullptr: accepted
    } cases[] = {
        {"a good recording", good, nullptr},
        {"a byte changed between its ends", flipped, nullptr},
        {"empty", {}, "not an Ogg"},
        {"a MIDI file", platform_fixtures::shortMidi(), "no whole Ogg page"},
        {"halved", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), "inside a page"},
        {"cut inside its last page", Bytes(good.begin(), good.end() - 10), "inside a page"},
        {"cut after a whole page", without(good, pages.back()), "cut short"},
        {"a page of its headers missing", without(good, pages[1]), "missing"},
        {"90 ms", platform_fixtures::shortOgg(3969), "too short"},
    };
    platform_fixtures::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so the glance always sees the bytes of the current
        // one.
        folder.write("bgm/tune.ogg", c.bytes);
        std::string why;
        const bool accepted = OggFile::glanceAtFile(folder.file("bgm/tune.ogg").c_str(), why, glance);
        if (c.problem == nullptr) {
            EXPECT_TRUE(accepted) << why;
        } else {
            ASSERT_FALSE(accepted);
            EXPECT_NE(why.find(c.problem), std::string::npos) << why;
        }
    }
    // The same bytes passed the glance in the loop above; put back here because the last case left
    // another recording in the file.
    folder.write("bgm/tune.ogg", flipped);
    std::string why;
    EXPECT_FALSE(OggFile::validateFile(folder.file("bgm/tune.ogg").c_str(), why)) << "the whole check finds it";
}

TEST(OggFile, ValidatesFilesAndFailsOnAMissingOneOrOneTooLarge)
{
    platform_fixtures::TempFolder folder;
    folder.write("bgm/good.ogg", platform_fixtures::shortOgg());
    Bytes large = platform_fixtures::shortOgg();
    // The start is still a good recording and the added zeros would also count as bytes after its
    // end. Looking for "larger" in the reason shows that the size was what got it refused.
    large.resize(OggFile::MaxBytes + 1);
    folder.write("bgm/large.ogg", large);
    std::string why;
    EXPECT_TRUE(OggFile::validateFile(folder.file("bgm/good.ogg").c_str(), why)) << why;
    EXPECT_FALSE(OggFile::validateFile(folder.file("bgm/none.ogg").c_str(), why));
    EXPECT_FALSE(OggFile::validateFile(folder.file("bgm/large.ogg").c_str(), why));
    EXPECT_NE(why.find("larger"), std::string::npos) << why;
}

}  // namespace
