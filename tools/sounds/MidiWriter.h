#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sounds/Tune.h"

// Writes a tune as a format 1 standard MIDI file: a tempo track, then one
// track per part. Every track ends exactly on the tune's last bar line, so a
// player that restarts the file at its end loops without a gap.
//
// A file to be rendered once to samples is given silence after the last bar
// line (trailingTicks), so that the render holds the notes' release and the
// reverb's tail, to be laid back over the start of the loop.
class MidiWriter {
public:
    static std::vector<uint8_t> write(const Tune& tune, uint32_t trailingTicks = 0);
    static bool save(const Tune& tune, const std::string& path, uint32_t trailingTicks = 0);
};
