#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A tune as the MIDI writer needs it: whole bars of timed notes per part.
struct TuneNote {
    uint32_t start = 0;   // ticks from the start of the tune
    uint32_t length = 0;  // ticks the note sounds
    int key = 60;
    int velocity = 100;
};

struct TunePart {
    std::string name;
    int channel = 0;  // 0..15; 9 is the drum kit
    int program = 0;  // 0..127
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    int chorus = 0;
    std::vector<TuneNote> notes;
};

struct Tune {
    static constexpr uint32_t TicksPerQuarter = 480;

    std::string title;
    int tempo = 140;      // quarter notes a minute
    int beatsPerBar = 4;  // quarter notes in a bar
    int bars = 0;
    std::vector<TunePart> parts;

    uint32_t barTicks() const { return TicksPerQuarter * static_cast<uint32_t>(beatsPerBar); }
    uint32_t totalTicks() const { return barTicks() * static_cast<uint32_t>(bars); }
    // As the MIDI file carries it, in whole microseconds.
    uint32_t microsPerQuarter() const { return 60000000u / static_cast<uint32_t>(tempo); }
    // Sample frames from the first bar line to the last at a rate, to the
    // nearest: what a synthesiser playing the MIDI file loops on.
    uint64_t loopFrames(int rate) const
    {
        const uint64_t micros = uint64_t{totalTicks()} * microsPerQuarter() / TicksPerQuarter;
        return (micros * static_cast<uint64_t>(rate) + 500000) / 1000000;
    }
};
