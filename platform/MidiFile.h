#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Checks a standard MIDI file before it reaches the synthesizer: a header
// of six bytes, as many tracks as it counts and no more than the synthesizer
// plays, every chunk inside the file and none of another kind before a
// track, every event of every track read cleanly inside its track up to its
// end marker, at least one sounding note, a loop long enough and events
// sparse enough for the synthesizer to keep up. It loops a tune without
// end, reading the file again at every start; a tune it cannot read, or
// that holds too little time, would make it loop forever inside the audio
// thread.
class MidiFile {
public:
    // The game's tunes take some tens of kilobytes; the synthesizer holds
    // every event of the tune it plays in memory, several times its size.
    static constexpr size_t MaxBytes = 1024 * 1024;
    // A tune of more tracks stalls the synthesizer's player for good.
    static constexpr size_t MaxTracks = 127;
    static constexpr int MinLoopMs = 100;
    static constexpr size_t MaxEventsPerSecond = 10000;
    // More notes struck at a time, on keys already sounding, overflow the
    // synthesizer's queue of voice changes: it drops them and floods
    // standard error with warnings.
    static constexpr int MomentMs = 10;
    static constexpr size_t MaxNotesAtOnce = 64;

    static bool validate(const uint8_t* bytes, size_t size);
    // What is wrong, in plain words; nullptr when the tune is fine.
    static const char* problem(const uint8_t* bytes, size_t size);
    static bool validateFile(const char* path);
    // As validateFile; on failure, why holds the reason in plain words.
    static bool validateFile(const char* path, std::string& why);
    // Reads the file and checks it: the bytes that passed, for the mixer.
    static bool readChecked(const char* path, std::vector<uint8_t>& bytes, std::string& why);
};
