/*
 * Reads a RIFF WAVE file from memory and writes its samples out again behind a plain 44-byte
 * header. parse() walks the chunks, keeps the first format and the first data chunk, and fills the
 * result only when everything holds. canonical() then needs the same bytes parse() saw, because
 * only the offset and size of the samples are kept, not a copy of them.
 */
#include "platform/WaveFile.h"

#include <cstring>

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Also keeps blockAlign from being zero, which parse() and seconds() rely on when they divide by
// it. For 16-bit stereo it must be 2 * (16 / 8) = 4.
bool sensible(const WaveFormat& f)
{
    if (f.formatTag != WaveFile::FormatPcm)
        return false;
    if (f.channels < 1 || f.channels > 8)
        return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
        return false;
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000)
        return false;
    return f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace

bool WaveFile::parse(const uint8_t* bytes, size_t size, WaveFile& wave)
{
    if (bytes == nullptr || size < 12)
        return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    const size_t riffSize = le32(bytes + 4);
    // The RIFF size counts from byte 8 and so includes the four bytes of "WAVE". Size is at least
    // 12 here, so size - 8 cannot wrap. Bytes after the RIFF end are ignored.
    if (riffSize < 4 || riffSize > size - 8)
        return false;
    const size_t riffEnd = 8 + riffSize;

    bool haveFormat = false;
    bool haveData = false;
    WaveFormat format;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= riffEnd) {
        const uint8_t* header = bytes + at;
        const size_t chunkSize = le32(header + 4);
        const size_t body = at + 8;
        // The loop condition puts body at or before riffEnd, so the subtraction cannot wrap.
        if (chunkSize > riffEnd - body)
            return false;
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < 16)
                return false;
            // Read into a zeroed record; anything past its 18 bytes is not ours.
            uint8_t record[18] = {};
            std::memcpy(record, bytes + body, chunkSize < sizeof record ? chunkSize : sizeof record);
            format.formatTag = le16(record);
            format.channels = le16(record + 2);
            format.samplesPerSec = le32(record + 4);
            format.avgBytesPerSec = le32(record + 8);
            format.blockAlign = le16(record + 12);
            format.bitsPerSample = le16(record + 14);
            format.extraSize = le16(record + 16);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            dataOffset = body;
            dataSize = chunkSize;
            haveData = true;
        }
        // Chunks are padded to even length; a missing pad on the last one is tolerated.
        at = body + chunkSize + (chunkSize & 1);
    }
    // Checked after the walk, so the two chunks may come in either order.
    if (!haveFormat || !haveData || !sensible(format))
        return false;
    // A partial sample frame at the end is dropped rather than played as noise.
    dataSize -= dataSize % format.blockAlign;
    if (dataSize == 0)
        return false;
    // The caller's record is touched only here; after a failure it is as it was.
    wave.format = format;
    wave.dataOffset = dataOffset;
    wave.dataSize = dataSize;
    return true;
}

std::vector<uint8_t> WaveFile::canonical(const uint8_t* bytes) const
{
    std::vector<uint8_t> out(44 + dataSize);
    uint8_t* p = out.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    put32(p + 4, static_cast<uint32_t>(36 + dataSize));
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, format.formatTag);
    put16(p + 22, format.channels);
    put32(p + 24, format.samplesPerSec);
    // Worked out anew, since parse() does not check the file's own byte rate: 22050 frames of 2
    // bytes give 44100.
    put32(p + 28, format.samplesPerSec * format.blockAlign);
    put16(p + 32, format.blockAlign);
    put16(p + 34, format.bitsPerSample);
    std::memcpy(p + 36, "data", 4);
    put32(p + 40, static_cast<uint32_t>(dataSize));
    std::memcpy(p + 44, bytes + dataOffset, dataSize);
    return out;
}
