#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: ARGB texels, row by row, top row first.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;

    uint32_t at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};
