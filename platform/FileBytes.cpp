#include "platform/FileBytes.h"

#include <cstdio>

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (n > maxSize - bytes.size()) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (std::ferror(file) != 0)
        ok = false;
    std::fclose(file);
    return ok;
}
