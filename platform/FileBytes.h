#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads a whole data file into memory; false when it cannot be read, is not
// a plain file (a pipe, a device or a folder is never waited on) or is
// larger than maxSize.
bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize);
// As above; on failure, why says what went wrong in plain words.
bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize, std::string& why);
// Reads a data file as readFileBytes does, handing each piece to `take` as
// it comes instead of holding the whole; stops early, false with why
// untouched, when `take` returns false.
bool readFilePieces(const char* path, size_t maxSize, std::string& why,
                    const std::function<bool(const uint8_t*, size_t)>& take);
// Reads the first and the last `length` bytes of a data file (the whole of
// one no longer into head, tail then empty) and its size, on the same terms.
bool readFileEnds(const char* path, size_t maxSize, size_t length, std::vector<uint8_t>& head,
                  std::vector<uint8_t>& tail, uint64_t& size, std::string& why);
