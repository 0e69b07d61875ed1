#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Checks a tune's Ogg Vorbis recording before the mixer streams it: nothing
// but whole Ogg pages whose checksums hold, one logical stream from its
// first page to its end-of-stream page with no page missing, the three
// Vorbis headers, audio packets the decoder knows, and a loop long enough.
// The mixer would play a damaged or cut file as noise, a loop that jumps
// early, or silence; a recording a few samples long it restarts without
// pause inside the audio thread.
class OggFile {
public:
    // The game's recordings take one or two megabytes each.
    static constexpr size_t MaxBytes = 16 * 1024 * 1024;
    static constexpr int MinLoopMs = 100;

    struct Info {
        int channels = 0;
        long rate = 0;
        uint64_t frames = 0;  // sample frames from its start to its end
    };

    // What is wrong, in plain words; nullptr when the recording is fine,
    // with what it holds in info.
    static const char* problem(const uint8_t* bytes, size_t size, Info& info);
    static bool validate(const uint8_t* bytes, size_t size);
    // Reads the file and checks it, a piece at a time; on failure, why holds
    // the reason.
    static bool validateFile(const char* path, Info& info, std::string& why);
    static bool validateFile(const char* path, std::string& why);
    // The start-up's look at an installed recording: its size, its first
    // pages with the Vorbis headers and its last page, which catch a file
    // missing, cut, of another kind or another recording's; what lies
    // between is checked when the tune is opened. On failure, why holds the
    // reason.
    // How much of each end the glance reads.
    static constexpr size_t GlanceBytes = 65536;
    static bool glanceAtFile(const char* path, std::string& why, size_t glance = GlanceBytes);
};
