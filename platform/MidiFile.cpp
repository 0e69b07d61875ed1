#include "platform/MidiFile.h"

#include <cstring>
#include <vector>

#include "platform/FileBytes.h"

namespace {

uint32_t be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A variable-length number of at most four bytes, all inside the track.
bool readNumber(const uint8_t* track, size_t size, size_t& at, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= size)
            return false;
        const uint8_t byte = track[at++];
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return true;
    }
    return false;
}

// The synthesizer refuses the whole tune over a timing meta event of
// another length than its own.
bool metaLengthFits(uint8_t type, uint32_t length)
{
    struct Fixed {
        uint8_t type;
        uint32_t length;
    };
    constexpr Fixed fixed[] = {{0x51, 3}, {0x54, 5}, {0x58, 4}, {0x59, 2}};
    for (const Fixed& f : fixed) {
        if (f.type == type)
            return f.length == length;
    }
    return true;
}

bool isChunkName(const uint8_t* p)
{
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E)
            return false;
    }
    return true;
}

struct TrackSummary {
    uint64_t ticks = 0;
    bool hasNotes = false;
};

const char* checkTrack(const uint8_t* track, size_t size, TrackSummary& summary)
{
    size_t at = 0;
    uint8_t running = 0;  // 0: no running status in force
    bool ended = false;
    while (at < size) {
        if (ended)
            return "a track goes on after its end marker";
        uint32_t delta = 0;
        if (!readNumber(track, size, at, delta))
            return "a delta time runs past the end of its track";
        summary.ticks += delta;
        if (at >= size)
            return "a track ends inside an event";
        uint8_t status = track[at];
        if (status >= 0x80)
            ++at;
        else if (running != 0)
            status = running;
        else
            return "a data byte stands where no running status is in force";

        if (status < 0xF0) {
            running = status;
            const uint8_t kind = status & 0xF0;
            const size_t dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            if (size - at < dataBytes)
                return "a track ends inside an event";
            for (size_t i = 0; i < dataBytes; ++i) {
                if ((track[at + i] & 0x80) != 0)
                    return "a channel event holds a status byte among its data";
            }
            if (kind == 0x90 && track[at + 1] > 0)
                summary.hasNotes = true;
            at += dataBytes;
            continue;
        }

        // Meta and system-exclusive events cancel running status.
        running = 0;
        uint8_t metaType = 0;
        if (status == 0xFF) {
            if (at >= size)
                return "a track ends inside an event";
            metaType = track[at++];
        } else if (status != 0xF0) {
            // The synthesizer reads no escaped (0xF7) events either.
            return "a track holds a system message the synthesizer cannot read";
        }
        uint32_t length = 0;
        if (!readNumber(track, size, at, length))
            return "an event's length runs past the end of its track";
        if (length > size - at)
            return "an event runs past the end of its track";
        if (status == 0xFF && metaType == 0x2F) {
            if (length != 0)
                return "a track's end marker has a length";
            ended = true;
        }
        if (status == 0xFF && metaType == 0x51 && (length != 3 || (track[at] | track[at + 1] | track[at + 2]) == 0))
            return "a tempo change is not three bytes of a tempo above zero";
        if (status == 0xFF && !metaLengthFits(metaType, length))
            return "a timing meta event has the wrong length";
        at += length;
    }
    // The synthesizer reads a track up to its end marker, and past the
    // track's end into whatever follows when there is none.
    if (!ended)
        return "a track has no end marker at its end";
    return nullptr;
}

}  // namespace

const char* MidiFile::problem(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return "not a standard MIDI file";
    // The synthesizer takes only a header of exactly six bytes.
    if (be32(bytes + 4) != 6)
        return "its header is not six bytes long";
    const size_t headerSize = 6;
    const uint16_t format = be16(bytes + 8);
    const uint16_t declaredTracks = be16(bytes + 10);
    const uint16_t division = be16(bytes + 12);
    if (format > 2)
        return "its format is not 0, 1 or 2";
    if (division == 0 || (division & 0x8000u) != 0)
        return "its time division is not a number of ticks per beat";

    size_t at = 8 + headerSize;
    size_t tracks = 0;
    TrackSummary tune;
    while (at < size) {
        if (size - at < 8)
            return "a chunk header is cut off by the end of the file";
        const size_t chunkSize = be32(bytes + at + 4);
        if (chunkSize > size - at - 8)
            return "a chunk runs past the end of the file";
        if (!isChunkName(bytes + at))
            return "a chunk's name is not four letters";
        if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
            ++tracks;
            TrackSummary track;
            if (const char* wrong = checkTrack(bytes + at + 8, chunkSize, track))
                return wrong;
            tune.hasNotes = tune.hasNotes || track.hasNotes;
            if (track.ticks > tune.ticks)
                tune.ticks = track.ticks;
        }
        at += 8 + chunkSize;
    }
    if (tracks == 0)
        return "has no track";
    // The synthesizer plays exactly as many tracks as the header counts.
    if (tracks != declaredTracks)
        return "its header counts another number of tracks than it holds";
    if (!tune.hasNotes)
        return "plays no note";
    if (tune.ticks == 0)
        return "lasts no time at all";
    return nullptr;
}

bool MidiFile::validate(const uint8_t* bytes, size_t size) { return problem(bytes, size) == nullptr; }

bool MidiFile::validateFile(const char* path)
{
    std::string ignored;
    return validateFile(path, ignored);
}

bool MidiFile::validateFile(const char* path, std::string& why)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(path, bytes, 16u * 1024u * 1024u, why))
        return false;
    if (const char* wrong = problem(bytes.data(), bytes.size())) {
        why = wrong;
        return false;
    }
    return true;
}
