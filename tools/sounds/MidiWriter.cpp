/*
 * Turns a tune into the bytes of a MIDI file, building it in memory before anything is saved. Each
 * track is first gathered as events with absolute ticks, in any order; putTrack then sorts them,
 * turns the ticks into gaps and puts the track's length in front. The first track holds title,
 * tempo and metre, and the rest hold one part each.
 */
#include "sounds/MidiWriter.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

struct Event {
    uint32_t tick = 0;
    int order = 0;  // at one tick: set-up, then note-offs, then note-ons
    std::vector<uint8_t> bytes;
};

// Writes seven bits a byte, the highest group first, with the top bit set on all but the last
// byte. The groups are found lowest first, hence the buffer: 480 gives 60, then 83, and is written
// as 83 60. Five bytes hold any 32-bit value, and 0 still gives one byte.
void putVariable(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t buffer[5];
    int count = 0;
    buffer[count++] = static_cast<uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0)
        buffer[count++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
    while (count > 0)
        out.push_back(buffer[--count]);
}

// Highest byte first, as MIDI wants its fixed-size numbers: 480 in two bytes is 01 E0.
void putBig(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Event meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data)
{
    Event event{tick, 0, {0xFF, type}};
    putVariable(event.bytes, static_cast<uint32_t>(data.size()));
    event.bytes.insert(event.bytes.end(), data.begin(), data.end());
    return event;
}

// The status byte joins the kind of message and the channel: 0x90 on channel 9 is 0x99. The
// channel must be 0 to 15 and both values 0 to 127, as nothing is clamped here.
Event channelEvent(uint32_t tick, int order, int status, int channel, int a, int b)
{
    return {tick, order, {static_cast<uint8_t>(status | channel), static_cast<uint8_t>(a), static_cast<uint8_t>(b)}};
}

std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

void putTrack(std::vector<uint8_t>& out, std::vector<Event> events, uint32_t endTick)
{
    // Stable, so set-up events at one tick keep the order they were added in, with the bank select
    // ahead of the program change.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    // The end marker is added after the sort and so stays last. endTick must not lie before any
    // event, or the unsigned gap below would wrap round.
    events.push_back(meta(endTick, 0x2F, {}));
    std::vector<uint8_t> body;
    uint32_t now = 0;
    for (const auto& event : events) {
        putVariable(body, event.tick - now);
        now = event.tick;
        body.insert(body.end(), event.bytes.begin(), event.bytes.end());
    }
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    putBig(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::vector<uint8_t> MidiWriter::write(const Tune& tune, uint32_t trailingTicks)
{
    // The header's length is 6 and its format 1; the track count adds the tempo track to the
    // parts.
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    putBig(out, static_cast<uint32_t>(tune.parts.size() + 1), 2);
    putBig(out, Tune::TicksPerQuarter, 2);
    // Every note stops by the last bar line; only the tracks' end markers
    // move for a render.
    const uint32_t end = tune.totalTicks();
    const uint32_t trackEnd = end + trailingTicks;

    std::vector<Event> conductor;
    conductor.push_back(meta(0, 0x03, text(tune.title)));
    const uint32_t microsPerQuarter = tune.microsPerQuarter();
    // Three bytes, highest first: at tempo 140 a quarter lasts 428571 microseconds, written as 06
    // 8A 1B.
    conductor.push_back(meta(0, 0x51,
                             {static_cast<uint8_t>(microsPerQuarter >> 16), static_cast<uint8_t>(microsPerQuarter >> 8),
                              static_cast<uint8_t>(microsPerQuarter)}));
    // The 2 is a power of two, so the beat is a quarter note.
    conductor.push_back(meta(0, 0x58, {static_cast<uint8_t>(tune.beatsPerBar), 2, 24, 8}));
    putTrack(out, conductor, trackEnd);

    for (const auto& part : tune.parts) {
        std::vector<Event> events;
        events.push_back(meta(0, 0x03, text(part.name)));
        const int ch = part.channel;
        events.push_back(channelEvent(0, 0, 0xB0, ch, 0, 0));  // bank select: GM sounds
        events.push_back(channelEvent(0, 0, 0xB0, ch, 7, part.volume));
        events.push_back(channelEvent(0, 0, 0xB0, ch, 10, part.pan));
        events.push_back(channelEvent(0, 0, 0xB0, ch, 91, part.reverb));
        events.push_back(channelEvent(0, 0, 0xB0, ch, 93, part.chorus));
        // A program change has one data byte, so channelEvent, which writes two, does not fit.
        events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.program)}});

        // A repeated key must not be cut short by the release of the one
        // before it, so overlapping notes on one key are shortened to meet.
        std::vector<TuneNote> notes = part.notes;
        // Brings the notes of one key together in order of time, so the next note on the same key
        // is simply the next element.
        std::stable_sort(notes.begin(), notes.end(), [](const TuneNote& a, const TuneNote& b) {
            return a.key != b.key ? a.key < b.key : a.start < b.start;
        });
        for (size_t i = 0; i < notes.size(); ++i) {
            TuneNote& note = notes[i];
            if (note.start >= end)
                continue;
            uint32_t stop = std::min(end, note.start + note.length);
            if (i + 1 < notes.size() && notes[i + 1].key == note.key)
                stop = std::min(stop, notes[i + 1].start);
            // Of two notes on one key at the same tick, the first is cut to nothing and dropped
            // here, and the later one in the part sounds. Notes of no length go the same way.
            if (stop <= note.start)
                continue;
            events.push_back(channelEvent(note.start, 2, 0x90, ch, note.key, note.velocity));
            // With a note at 0 for 480 ticks and the same key again at 240, the release falls at
            // 240, where order 1 puts it ahead of the new note's order 2.
            events.push_back(channelEvent(stop, 1, 0x80, ch, note.key, 64));
        }
        putTrack(out, events, trackEnd);
    }
    return out;
}

bool MidiWriter::save(const Tune& tune, const std::string& path, uint32_t trailingTicks)
{
    const auto bytes = write(tune, trailingTicks);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
