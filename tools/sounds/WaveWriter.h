#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes 16-bit mono PCM as a RIFF WAVE file with a "fmt " and a "data" chunk.
class WaveWriter {
public:
    static std::vector<uint8_t> write(const std::vector<int16_t>& samples, int rate);
    static bool save(const std::vector<int16_t>& samples, int rate, const std::string& path);
};
