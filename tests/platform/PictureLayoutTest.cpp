// The generated pictures must match the rectangles the game draws from.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Renderer.h"

namespace {

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    uint32_t at(int x, int y) const
    {
        return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

Decoded decode(const std::string& path)
{
    Decoded picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    image.format = PNG_FORMAT_BGRA;  // little-endian BGRA bytes are 0xAARRGGBB words
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.argb.resize(static_cast<size_t>(image.width) * image.height);
    picture.ok = png_image_finish_read(&image, nullptr, picture.argb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return picture;
}

// Opaque texels inside a rectangle: a frame the game draws must not be empty.
int opaqueTexels(const Decoded& picture, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (picture.at(x, y) >> 24)
                ++count;
    return count;
}

struct PictureSize {
    const char* path;
    int width;
    int height;
};

// Besides the game's own pictures, whose sizes the renderer holds them to.
const PictureSize resourceSizes[] = {
    {"resources/ico.png", 32, 32},
    // The desktop icon in each size of the hicolor theme.
    {"resources/icons/16x16/blastpit.png", 16, 16},
    {"resources/icons/32x32/blastpit.png", 32, 32},
    {"resources/icons/48x48/blastpit.png", 48, 48},
    {"resources/icons/64x64/blastpit.png", 64, 64},
    {"resources/icons/128x128/blastpit.png", 128, 128},
    {"resources/icons/256x256/blastpit.png", 256, 256},
};

TEST(PictureLayout, EveryPictureHasItsSizeAndNoVisibleKeyGreen)
{
    std::vector<PictureSize> sizes(std::begin(resourceSizes), std::end(resourceSizes));
    for (const PictureFile& file : pictureFiles)
        sizes.push_back({file.path, file.width, file.height});
    for (const PictureSize& expected : sizes) {
        SCOPED_TRACE(expected.path);
        const Decoded picture = decode(expected.path);
        ASSERT_TRUE(picture.ok);
        EXPECT_EQ(picture.width, expected.width);
        EXPECT_EQ(picture.height, expected.height);
        int keyGreen = 0;
        for (const uint32_t texel : picture.argb)
            keyGreen += texel == 0xFF00FF00u;
        EXPECT_EQ(keyGreen, 0);
    }
}

struct FrameGrid {
    const char* path;
    int cellWidth;
    int cellHeight;
    // Cells the game draws from, as (column, row).
    std::vector<std::pair<int, int>> cells;
};

std::vector<std::pair<int, int>> allCells(int columns, int rows)
{
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.emplace_back(c, r);
    return cells;
}

TEST(PictureLayout, EveryFrameTheGameDrawsHasContent)
{
    std::vector<std::pair<int, int>> players = allCells(12, 5);
    for (int c = 12; c < 16; ++c)
        players.emplace_back(c, 2);  // winner poses
    for (int c = 12; c < 15; ++c) {
        players.emplace_back(c, 0);  // the ghost fading out
        players.emplace_back(c, 1);
    }
    std::vector<std::pair<int, int>> clockGlyphs;
    for (int g = 0; g <= 10; ++g)
        clockGlyphs.emplace_back(g, 0);
    for (int d = 0; d <= 9; ++d)
        clockGlyphs.emplace_back(d, 1);
    std::vector<std::pair<int, int>> icons;
    for (int i = 0; i < 4; ++i) {
        icons.emplace_back(i, 3);
        icons.emplace_back(i, 4);
    }
    icons.emplace_back(0, 5);  // menu cursor
    std::vector<std::pair<int, int>> blockTiles;
    for (int t = 0; t < 4; ++t)
        blockTiles.emplace_back(20 + t, 0);  // intact and the first three break frames

    // The hurry bomb's shadows, one row below the mines.
    std::vector<std::pair<int, int>> shadows;
    for (int k = 0; k < 4; ++k)
        shadows.emplace_back(k, 8);

    const FrameGrid grids[] = {
        {"img/boomman.png", 16, 24, players},     {"img/boomdan.png", 16, 16, allCells(4, 7)},
        {"img/item.png", 16, 16, allCells(4, 6)}, {"img/icon.png", 8, 16, clockGlyphs},
        {"img/icon.png", 16, 16, icons},          {"img/eyeNum.png", 40, 80, allCells(10, 1)},
        {"img/stage01.png", 16, 16, blockTiles},  {"img/stage05.png", 16, 16, blockTiles},
        {"img/boomdan.png", 16, 16, shadows},
    };
    for (const FrameGrid& grid : grids) {
        const Decoded picture = decode(grid.path);
        ASSERT_TRUE(picture.ok) << grid.path;
        for (const auto& [c, r] : grid.cells) {
            SCOPED_TRACE(std::string(grid.path) + " cell " + std::to_string(c) + "," + std::to_string(r));
            const int left = c * grid.cellWidth, top = r * grid.cellHeight;
            ASSERT_LE(left + grid.cellWidth, picture.width);
            ASSERT_LE(top + grid.cellHeight, picture.height);
            EXPECT_GT(opaqueTexels(picture, left, top, left + grid.cellWidth, top + grid.cellHeight), 0);
        }
    }
    // Winner faces are 16 x 24 below the cursor.
    const Decoded icon = decode("img/icon.png");
    for (int w = 0; w < 4; ++w)
        EXPECT_GT(opaqueTexels(icon, 16 * w, 96, 16 * w + 16, 120), 0) << "face " << w;
}

TEST(PictureLayout, StageBackgroundsAreOpaqueAndBlocksCrumbleAway)
{
    for (const char* path :
         {"img/stage01.png", "img/stage02.png", "img/stage03.png", "img/stage04.png", "img/stage05.png"}) {
        SCOPED_TRACE(path);
        const Decoded stage = decode(path);
        ASSERT_TRUE(stage.ok);
        // The background is drawn first over a black frame; a hole would show through.
        EXPECT_EQ(opaqueTexels(stage, 0, 0, 320, 240), 320 * 240);
        // Each break frame leaves less of the block than the one before.
        int previous = opaqueTexels(stage, 320, 0, 336, 16);
        for (int x = 336; x <= 384; x += 16) {
            const int now = opaqueTexels(stage, x, 0, x + 16, 16);
            EXPECT_LT(now, previous) << "tile at x " << x;
            previous = now;
        }
        // Pillars stand on odd columns and rows: cell (1,1) differs from the floor cell (0,0).
        EXPECT_NE(stage.at(24 + 16 + 8, 48 + 16 + 8), stage.at(24 + 8, 48 + 8));
    }
}

TEST(PictureLayout, WindowIconHasRealTransparency)
{
    const Decoded ico = decode("resources/ico.png");
    ASSERT_TRUE(ico.ok);
    EXPECT_EQ(ico.at(0, 31) >> 24, 0u);
    EXPECT_EQ(ico.at(14, 19) >> 24, 0xFFu);
}

// A desktop shows the icons over its own background: each size is a bomb in
// the middle with see-through corners.
TEST(PictureLayout, DesktopIconsAreSeeThroughRoundTheBomb)
{
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const std::string path = "resources/icons/" + std::to_string(size) + "x" + std::to_string(size) +
                                 "/blastpit.png";
        SCOPED_TRACE(path);
        const Decoded icon = decode(path);
        ASSERT_TRUE(icon.ok);
        EXPECT_EQ(icon.at(0, size - 1) >> 24, 0u);
        EXPECT_EQ(icon.at(size / 2, size * 5 / 8) >> 24, 0xFFu);
        EXPECT_GT(opaqueTexels(icon, 0, 0, size, size), size * size / 4);
    }
}

}  // namespace
