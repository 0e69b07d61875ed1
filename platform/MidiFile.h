#pragma once
#include <cstddef>
#include <cstdint>

// Checks the chunk structure of a standard MIDI file before it reaches the
// synthesizer: a header chunk of at least six bytes, at least one track
// chunk, and every chunk inside the file.
class MidiFile {
public:
    static bool validate(const uint8_t* bytes, size_t size);
    static bool validateFile(const char* path);
};
