#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes a RIFF WAVE file with a "fmt " and a "data" chunk: 16-bit mono PCM
// for the effects, interleaved 32-bit float for a tune's render on its way
// to the encoder.
class WaveWriter {
public:
    static std::vector<uint8_t> write(const std::vector<int16_t>& samples, int rate);
    static bool save(const std::vector<int16_t>& samples, int rate, const std::string& path);
    static std::vector<uint8_t> writeFloat(const std::vector<float>& samples, int channels, int rate);
    static bool saveFloat(const std::vector<float>& samples, int channels, int rate, const std::string& path);
};
