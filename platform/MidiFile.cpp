#include "platform/MidiFile.h"

#include <cstring>
#include <vector>

#include "platform/FileBytes.h"

namespace {
uint32_t be32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

bool MidiFile::validate(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 14 || std::memcmp(bytes, "MThd", 4) != 0)
        return false;
    const size_t headerSize = be32(bytes + 4);
    if (headerSize < 6 || headerSize > size - 8)
        return false;
    size_t at = 8 + headerSize;
    int tracks = 0;
    while (at < size) {
        if (size - at < 8)
            return false;  // a chunk header cut off by the end
        const size_t chunkSize = be32(bytes + at + 4);
        if (chunkSize > size - at - 8)
            return false;
        if (std::memcmp(bytes + at, "MTrk", 4) == 0)
            ++tracks;
        at += 8 + chunkSize;
    }
    return tracks > 0;
}

bool MidiFile::validateFile(const char* path)
{
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes, 16u * 1024u * 1024u) && validate(bytes.data(), bytes.size());
}
