#pragma once
#include <algorithm>
#include <atomic>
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

    // Per row, one entry for each run of OpaqueRun texels from the left: 1
    // when all of them are opaque. A draw then copies a span of such runs
    // without looking at a texel, as it does a block's tile or the stage.
    // Set by noteAlphaLevels(); empty is always right.
    static constexpr int OpaqueRun = 16;
    std::vector<uint8_t> opaqueRuns;

    // Tells one content of the texels from another: a new one each time
    // noteAlphaLevels() looks at them.
    uint64_t stamp = 0;

    uint32_t at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }

    void noteAlphaLevels()
    {
        static std::atomic<uint64_t> stamps{0};
        stamp = ++stamps;
        clearOrOpaque = std::all_of(texels.begin(), texels.end(), [](uint32_t texel) {
            const uint32_t alpha = texel >> 24;
            return alpha == 0 || alpha == 255;
        });
        const int runs = width / OpaqueRun;
        opaqueRuns.assign(static_cast<size_t>(runs) * static_cast<size_t>(height), 0);
        for (int y = 0; y < height; ++y)
            for (int run = 0; run < runs; ++run) {
                const uint32_t* first = texels.data() + static_cast<size_t>(y) * width + run * OpaqueRun;
                opaqueRuns[static_cast<size_t>(y * runs + run)] =
                    std::all_of(first, first + OpaqueRun, [](uint32_t texel) { return texel >> 24 == 255; }) ? 1 : 0;
            }
    }

    // Whether the texels [x, x + count) of row y are all opaque, as far as
    // the runs tell without looking at them: false when unsure.
    bool opaqueSpan(int x, int y, int count) const
    {
        if (opaqueRuns.empty() || x % OpaqueRun != 0 || count % OpaqueRun != 0 || count <= 0)
            return false;
        const int runs = width / OpaqueRun;
        const uint8_t* run = opaqueRuns.data() + static_cast<size_t>(y * runs + x / OpaqueRun);
        return std::all_of(run, run + count / OpaqueRun, [](uint8_t opaque) { return opaque != 0; });
    }
};
