#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a whole data file into memory; false when it cannot be read, is not
// a plain file (a pipe, a device or a folder is never waited on) or is
// larger than maxSize.
bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize);
// As above; on failure, why says what went wrong in plain words.
bool readFileBytes(const char* path, std::vector<uint8_t>& bytes, size_t maxSize, std::string& why);
