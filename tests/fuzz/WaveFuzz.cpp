// The wave reader on any bytes: what it accepts lies inside the bytes, lasts
// some time, and its plain copy reads back as the same samples.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveFile wave;
    if (!WaveFile::parse(data, size, wave))
        return 0;
    if (wave.dataOffset > size || wave.dataSize > size - wave.dataOffset || wave.dataSize == 0)
        __builtin_trap();
    // The length the effect bound is judged by.
    if (!(wave.seconds() > 0.0) || wave.seconds() > static_cast<double>(size))
        __builtin_trap();
    const std::vector<uint8_t> plain = wave.canonical(data);
    WaveFile again;
    if (!WaveFile::parse(plain.data(), plain.size(), again) || again.dataSize != wave.dataSize ||
        std::memcmp(plain.data() + again.dataOffset, data + wave.dataOffset, wave.dataSize) != 0)
        __builtin_trap();
    return 0;
}
