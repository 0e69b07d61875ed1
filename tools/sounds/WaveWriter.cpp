/*
 * Builds a complete WAVE image in memory, a 44-byte header followed by the samples, and save()
 * then writes it out in one go.
 */
#include "sounds/WaveWriter.h"

#include <fstream>

namespace {

// Shifting out the low byte first gives the little-endian order RIFF needs on any host.
void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WaveWriter::write(const std::vector<int16_t>& samples, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    putTag(out, "RIFF");
    // Counts what follows this field: for 100 samples 4 + 24 + 208 = 236, in a file of 244 bytes.
    putLittle(out, 4 + (8 + 16) + (8 + dataBytes + (dataBytes & 1)), 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 1, 2);  // mono
    putLittle(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second, at two bytes a sample.
    putLittle(out, static_cast<uint32_t>(rate) * 2, 4);
    putLittle(out, 2, 2);
    putLittle(out, 16, 2);
    putTag(out, "data");
    putLittle(out, dataBytes, 4);
    for (const int16_t s : samples)
        putLittle(out, static_cast<uint16_t>(s), 2);
    return out;
}

// Does not create folders; a path that cannot be opened gives false.
bool WaveWriter::save(const std::vector<int16_t>& samples, int rate, const std::string& path)
{
    const auto bytes = write(samples, rate);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
