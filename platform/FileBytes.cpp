/*
 * Every reader here opens its file through openDataFile(), which turns away what is not a plain
 * file or is over maxSize. The descriptor then passes to readPieces(), which reads in order and
 * closes it, or stays with readFileEnds(), which reads by offset through readAt() and closes it
 * itself. System errors come back as false with the reason in why.
 */
#include "platform/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize)
{
    std::string ignored;
    return readFileBytes(path, bytes, maxSize, ignored);
}

namespace {

// Opened without waiting, so that a pipe or a device standing where a data
// file belongs cannot hold the game: only a plain file is read. Returns the
// descriptor, or -1 with why.
int openDataFile(const char* path, size_t maxSize, uint64_t& size, std::string& why)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    // Asked of the open descriptor rather than the path, so the file checked is the one read even
    // if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "is not a plain file";
        close(fd);
        return -1;
    }
    if (static_cast<uintmax_t>(info.st_size) > maxSize) {
        why = "is larger than any file of its kind can be";
        close(fd);
        return -1;
    }
    size = static_cast<uint64_t>(info.st_size);
    return fd;
}

// Reads up to `length` bytes at `offset` into `into`; false with why on an error.
bool readAt(int fd, uint64_t offset, size_t length, std::vector<uint8_t>& into, std::string& why)
{
    into.resize(length);
    size_t got = 0;
    // One pread may bring fewer bytes than asked, so it goes on from got until the length is
    // reached or the file ends.
    while (got < length) {
        const ssize_t n = pread(fd, into.data() + got, length - got, static_cast<off_t>(offset + got));
        if (n == 0)
            break;
        // A signal came before any byte did, so the same read is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        got += static_cast<size_t>(n);
    }
    // Shorter than asked when the file ended early; the unread rest is cut off.
    into.resize(got);
    return true;
}

}  // namespace

namespace {

bool readPieces(int fd, size_t maxSize, std::string& why, const std::function<bool(const uint8_t*, size_t)>& take)
{
    bool ok = true;
    size_t total = 0;
    uint8_t chunk[65536];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            // total never passes maxSize, so the subtraction cannot wrap. With maxSize 100 and 90
            // bytes taken, 10 more pass and 11 are refused.
            ok = false;
        } else if (static_cast<size_t>(n) > maxSize - total) {
            // It grew while being read.
            why = "is larger than any file of its kind can be";
            ok = false;
        } else {
            total += static_cast<size_t>(n);
            // The next read overwrites chunk, so take must copy whatever it wants to keep.
            ok = take(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    return ok;
}

}  // namespace

bool readFilePieces(const char* path, size_t maxSize, std::string& why,
                    const std::function<bool(const uint8_t*, size_t)>& take)
{
    uint64_t size = 0;
    const int fd = openDataFile(path, maxSize, size, why);
    return fd >= 0 && readPieces(fd, maxSize, why, take);
}

bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize, std::string& why)
{
    // Emptied before opening, so a failed open leaves no old content; a later read error leaves
    // the pieces that came before it.
    bytes.clear();
    uint64_t size = 0;
    const int fd = openDataFile(path, maxSize, size, why);
    if (fd < 0)
        return false;
    bytes.reserve(static_cast<size_t>(size));
    return readPieces(fd, maxSize, why, [&bytes](const uint8_t* piece, size_t length) {
        bytes.insert(bytes.end(), piece, piece + length);
        return true;
    });
}

bool readFileEnds(const char* path, size_t maxSize, size_t length, std::vector<uint8_t>& head,
                  std::vector<uint8_t>& tail, uint64_t& size, std::string& why)
{
    head.clear();
    tail.clear();
    const int fd = openDataFile(path, maxSize, size, why);
    if (fd < 0)
        return false;
    bool ok = readAt(fd, 0, static_cast<size_t>(std::min<uint64_t>(size, length)), head, why);
    // With length 30, a file of 100 bytes gives a tail from offset 70; one of 40 gives a tail from
    // 10, which shares 20 bytes with the head.
    if (ok && size > head.size()) {
        const size_t tailLength = static_cast<size_t>(std::min<uint64_t>(size, length));
        ok = readAt(fd, size - tailLength, tailLength, tail, why);
    }
    close(fd);
    return ok;
}
