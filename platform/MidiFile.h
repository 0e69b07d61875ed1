#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Checks a standard MIDI file before it reaches the synthesizer: a header
// of six bytes, as many tracks as it counts, every chunk inside the file,
// every event of every track read cleanly inside its track up to its end
// marker, at least one sounding note, and a length above zero ticks. The
// synthesizer loops a tune without end; a tune it cannot read, or that
// holds no time, would make it loop forever inside the audio thread.
class MidiFile {
public:
    static bool validate(const uint8_t* bytes, size_t size);
    // What is wrong, in plain words; nullptr when the tune is fine.
    static const char* problem(const uint8_t* bytes, size_t size);
    static bool validateFile(const char* path);
    // As validateFile; on failure, why holds the reason in plain words.
    static bool validateFile(const char* path, std::string& why);
};
