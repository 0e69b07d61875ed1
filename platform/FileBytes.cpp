#include "platform/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize)
{
    std::string ignored;
    return readFileBytes(path, bytes, maxSize, ignored);
}

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize, std::string& why)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (n > maxSize - bytes.size()) {
            why = "is larger than any file of its kind can be";
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (ok && std::ferror(file) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        ok = false;
    }
    std::fclose(file);
    return ok;
}
