#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sounds/Tune.h"

// Writes a tune as a format 1 standard MIDI file: a tempo track, then one
// track per part. Every track ends exactly on the tune's last bar line, so a
// player that restarts the file at its end loops without a gap.
class MidiWriter {
public:
    static std::vector<uint8_t> write(const Tune& tune);
    static bool save(const Tune& tune, const std::string& path);
};
