#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The format record of a wave file, as laid out on disk (18 bytes).
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// A RIFF WAVE file whose chunks have been walked and checked against the
// file's end: the format and where the samples lie.
struct WaveFile {
    static constexpr uint16_t FormatPcm = 1;

    WaveFormat format;
    size_t dataOffset = 0;
    size_t dataSize = 0;

    // False when the bytes are not a plain PCM wave whose chunks all fit.
    static bool parse(const uint8_t* bytes, size_t size, WaveFile& wave);
    // How long the samples play.
    double seconds() const
    {
        return static_cast<double>(dataSize / format.blockAlign) / static_cast<double>(format.samplesPerSec);
    }
    // A canonical 44-byte-header wave of the samples, for the mixer's loader.
    std::vector<uint8_t> canonical(const uint8_t* bytes) const;
};
