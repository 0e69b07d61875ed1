#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Texture.h"

// The size a picture must have, read from its header before anything is
// decoded; zero sides take any size up to PngLoader::MaxSide.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// Decodes PNG pictures of any colour type, depth and interlacing into ARGB
// texels. Opaque pure green (0xFF00FF00) is the colour key and becomes
// fully transparent black.
class PngLoader {
public:
    static constexpr int MaxSide = 4096;
    static constexpr uint32_t ColourKey = 0xFF00FF00u;
    // No picture of the game comes near; the file is read whole.
    static constexpr size_t MaxFileBytes = 16u * 1024u * 1024u;

    // False on a missing, malformed or oversized file; texture is then untouched.
    static bool loadFile(const char* path, Texture& texture);
    static bool loadMemory(const uint8_t* data, size_t size, Texture& texture);
    // As above; on failure, why says what is wrong in plain words.
    static bool loadFile(const char* path, Texture& texture, std::string& why, PixelSize exact = {});
    static bool loadMemory(const uint8_t* data, size_t size, Texture& texture, std::string& why, PixelSize exact = {});
};

inline bool loadPng(const std::string& path, Texture& texture) { return PngLoader::loadFile(path.c_str(), texture); }
