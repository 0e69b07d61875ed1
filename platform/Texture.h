#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded picture: ARGB texels, row by row, top row first.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels;
    // Every texel wholly clear or wholly opaque, as in every picture of the
    // game: an untinted draw then takes or leaves each texel instead of
    // blending it. Set by noteAlphaLevels() once the texels are in; false is
    // always right.
    bool clearOrOpaque = false;

    uint32_t at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }

    void noteAlphaLevels()
    {
        clearOrOpaque = std::all_of(texels.begin(), texels.end(), [](uint32_t texel) {
            const uint32_t alpha = texel >> 24;
            return alpha == 0 || alpha == 255;
        });
    }
};
