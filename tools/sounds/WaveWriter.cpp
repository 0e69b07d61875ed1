/*
 * Builds a wave file in memory, a 44-byte header and then the samples, and saves it in one go.
 * Both formats share the header and the little-endian writer and differ in format code, sample
 * size and how a sample becomes bits.
 */
#include "sounds/WaveWriter.h"

#include <cstring>
#include <fstream>

namespace {

constexpr uint32_t Pcm = 1;
constexpr uint32_t IeeeFloat = 3;

// Lowest byte first: 44100, or 0xAC44, is written as 44 AC.
void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Takes exactly four characters, which is why "fmt " carries its space.
void putTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<uint8_t> header(uint32_t format, int channels, int rate, int bytesPerSample, uint32_t dataBytes)
{
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bytesPerSample);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes + 1);
    putTag(out, "RIFF");
    // Counts all that follows this field: 100 mono 16-bit samples make 4 + 24 + 208 = 236. Both
    // callers pass an even dataBytes, so the padding term is 0.
    putLittle(out, 4 + (8 + 16) + (8 + dataBytes + (dataBytes & 1)), 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittle(out, 16, 4);
    putLittle(out, format, 2);
    putLittle(out, static_cast<uint32_t>(channels), 2);
    putLittle(out, static_cast<uint32_t>(rate), 4);
    // Bytes a second: 44100 Hz float stereo has frames of 8 bytes and gives 352800.
    putLittle(out, static_cast<uint32_t>(rate) * frameBytes, 4);
    putLittle(out, frameBytes, 2);
    putLittle(out, static_cast<uint32_t>(bytesPerSample * 8), 2);
    putTag(out, "data");
    putLittle(out, dataBytes, 4);
    return out;
}

bool saveBytes(const std::vector<uint8_t>& bytes, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

std::vector<uint8_t> WaveWriter::write(const std::vector<int16_t>& samples, int rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out = header(Pcm, 1, rate, 2, dataBytes);
    for (const int16_t s : samples)
        putLittle(out, static_cast<uint16_t>(s), 2);
    return out;
}

bool WaveWriter::save(const std::vector<int16_t>& samples, int rate, const std::string& path)
{
    return saveBytes(write(samples, rate), path);
}

std::vector<uint8_t> WaveWriter::writeFloat(const std::vector<float>& samples, int channels, int rate)
{
    // samples counts the values of all channels together, not frames.
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 4);
    std::vector<uint8_t> out = header(IeeeFloat, channels, rate, 4, dataBytes);
    for (const float s : samples) {
        uint32_t bits = 0;
        // Copies the bits as they are: 1.0 is 0x3F800000, written as 00 00 80 3F. Nothing is
        // clipped, so sums above 1.0 from the folding survive.
        std::memcpy(&bits, &s, sizeof bits);
        putLittle(out, bits, 4);
    }
    return out;
}

bool WaveWriter::saveFloat(const std::vector<float>& samples, int channels, int rate, const std::string& path)
{
    return saveBytes(writeFloat(samples, channels, rate), path);
}
