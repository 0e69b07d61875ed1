#include "platform/MidiFile.h"

#include <algorithm>
#include <cmath>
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

struct TempoChange {
    uint64_t tick;
    uint32_t microsPerBeat;
};

// What the timing checks need of the whole tune, gathered track by track.
struct TuneSummary {
    uint64_t ticks = 0;  // of the longest track: where the tune starts over
    bool hasNotes = false;
    std::vector<uint64_t> eventTicks;  // every event of every track
    std::vector<uint64_t> noteTicks;   // every sounding note-on
    std::vector<TempoChange> tempos;
};

constexpr uint32_t DefaultMicrosPerBeat = 500000;

const char* checkTrack(const uint8_t* track, size_t size, TuneSummary& summary)
{
    uint64_t tick = 0;
    size_t at = 0;
    uint8_t running = 0;  // 0: no running status in force
    bool ended = false;
    while (at < size) {
        if (ended)
            return "a track goes on after its end marker";
        uint32_t delta = 0;
        if (!readNumber(track, size, at, delta))
            return "a delta time runs past the end of its track";
        tick += delta;
        summary.eventTicks.push_back(tick);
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
            if (kind == 0x90 && track[at + 1] > 0) {
                summary.hasNotes = true;
                summary.noteTicks.push_back(tick);
            }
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
        if (status == 0xFF && metaType == 0x51)
            summary.tempos.push_back(
                {tick, (uint32_t{track[at]} << 16) | (uint32_t{track[at + 1]} << 8) | track[at + 2]});
        at += length;
    }
    summary.ticks = std::max(summary.ticks, tick);
    // The synthesizer reads a track up to its end marker, and past the
    // track's end into whatever follows when there is none.
    if (!ended)
        return "a track has no end marker at its end";
    return nullptr;
}

// When each of the ticks sounds, in microseconds from the start: a tempo
// change in any track sets the pace of all of them. The tempo changes and
// the ticks are in order.
class TempoMap {
public:
    TempoMap(const std::vector<TempoChange>& tempos, uint16_t division) : tempos_(tempos), division_(division) {}

    std::vector<double> times(const std::vector<uint64_t>& ticks) const
    {
        std::vector<double> out;
        out.reserve(ticks.size());
        Walk walk{DefaultMicrosPerBeat / static_cast<double>(division_)};
        for (const uint64_t tick : ticks)
            out.push_back(at(walk, tick));
        return out;
    }
    double time(uint64_t tick) const
    {
        Walk walk{DefaultMicrosPerBeat / static_cast<double>(division_)};
        return at(walk, tick);
    }

private:
    struct Walk {
        double perTick;
        size_t next = 0;
        uint64_t fromTick = 0;
        double fromMicros = 0;
    };
    double at(Walk& walk, uint64_t tick) const
    {
        while (walk.next < tempos_.size() && tempos_[walk.next].tick <= tick) {
            const TempoChange& change = tempos_[walk.next++];
            walk.fromMicros += static_cast<double>(change.tick - walk.fromTick) * walk.perTick;
            walk.fromTick = change.tick;
            walk.perTick = change.microsPerBeat / static_cast<double>(division_);
        }
        return walk.fromMicros + static_cast<double>(tick - walk.fromTick) * walk.perTick;
    }

    const std::vector<TempoChange>& tempos_;
    uint16_t division_;
};

// The most events that sound within any span of the tune played over and
// over, as the game plays it. times is sorted, all within [0, loop].
size_t busiestSpan(const std::vector<double>& times, double loop, double span)
{
    const size_t n = times.size();
    const double wholeLoops = std::floor(span / loop);
    const double rest = span - wholeLoops * loop;
    size_t most = 0;
    size_t end = 0;  // index into the times followed by themselves a loop later
    auto timeAt = [&](size_t k) { return k < n ? times[k] : times[k - n] + loop; };
    for (size_t begin = 0; begin < n; ++begin) {
        end = std::max(end, begin);
        while (end < begin + n && timeAt(end) < times[begin] + rest)
            ++end;
        most = std::max(most, end - begin);
    }
    return static_cast<size_t>(wholeLoops) * n + most;
}

}  // namespace

const char* MidiFile::problem(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return "not a standard MIDI file";
    if (size > MaxBytes)
        return "is larger than any tune of the game can be";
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
    bool otherChunk = false;
    TuneSummary tune;
    while (at < size) {
        if (size - at < 8)
            return "a chunk header is cut off by the end of the file";
        const size_t chunkSize = be32(bytes + at + 4);
        if (chunkSize > size - at - 8)
            return "a chunk runs past the end of the file";
        if (!isChunkName(bytes + at))
            return "a chunk's name is not four letters";
        if (std::memcmp(bytes + at, "MTrk", 4) == 0) {
            // The synthesizer skips a chunk of another kind only after its
            // last track; before one, it never finds the tracks that follow.
            if (otherChunk)
                return "a chunk of another kind stands before a track";
            if (++tracks > MaxTracks)
                return "it has more tracks than the synthesizer plays";
            if (const char* wrong = checkTrack(bytes + at + 8, chunkSize, tune))
                return wrong;
        } else {
            otherChunk = true;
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
    // The synthesizer starts the tune over inside the audio thread, reading
    // the whole file again each time: a tune that ends almost at once, or
    // plays events faster than it can send them, keeps it from ever mixing
    // the next block of sound.
    std::stable_sort(tune.tempos.begin(), tune.tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::sort(tune.eventTicks.begin(), tune.eventTicks.end());
    std::sort(tune.noteTicks.begin(), tune.noteTicks.end());
    const TempoMap tempo(tune.tempos, division);
    const double loop = tempo.time(tune.ticks);
    if (loop < MinLoopMs * 1000.0)
        return "it starts over faster than the synthesizer can play it";
    if (busiestSpan(tempo.times(tune.eventTicks), loop, 1e6) > MaxEventsPerSecond)
        return "it plays more events in a second than the synthesizer keeps up with";
    if (busiestSpan(tempo.times(tune.noteTicks), loop, MomentMs * 1000.0) > MaxNotesAtOnce)
        return "it strikes more notes at once than the synthesizer can queue";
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
    return readChecked(path, bytes, why);
}

bool MidiFile::readChecked(const char* path, std::vector<uint8_t>& bytes, std::string& why)
{
    if (!readFileBytes(path, bytes, MaxBytes, why))
        return false;
    if (const char* wrong = problem(bytes.data(), bytes.size())) {
        why = wrong;
        return false;
    }
    return true;
}
