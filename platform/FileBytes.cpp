#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize)
{
    std::string ignored;
    return readFileBytes(path, bytes, maxSize, ignored);
}

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize, std::string& why)
{
    // Opened without waiting, so that a pipe or a device standing where a
    // data file belongs cannot hold the game: only a plain file is read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok)
        why = "is not a plain file";
    if (ok && static_cast<uintmax_t>(info.st_size) > maxSize) {
        why = "is larger than any file of its kind can be";
        ok = false;
    }
    bytes.clear();
    if (ok)
        bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[65536];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
        } else if (static_cast<size_t>(n) > maxSize - bytes.size()) {
            // It grew while being read.
            why = "is larger than any file of its kind can be";
            ok = false;
        } else {
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
    }
    close(fd);
    return ok;
}
