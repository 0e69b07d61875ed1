// Writes the frame the game composes on its first title frame, scaled to
// 2x, as a PNG: the picture a real window must show.
#include <png.h>

#include <cstdio>
#include <vector>

#include "core/ProgramValues.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/TitleScreen.h"
#include "platform//InputSystem.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"

namespace {

// The match this program plays.
MatchState match;

// Writes the texels as 8-bit RGB and drops their alpha. The vector must hold at least width *
// height texels, row after row. Returns false if the file cannot be opened or libpng reports an
// error.
bool writePng(const char* path, const std::vector<uint32_t>& argb, int width, int height)
{
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here, which makes setjmp return non-zero. The
    // branch then frees libpng's structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            // Takes the bytes from 0xAARRGGBB in the order a PNG row wants: 0xFFCC2020 gives CC,
            // 20, 20.
            row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    // The textures come before the frame, as the frame is drawn from them.
    if (!renderer.loadTextures()) {
        std::fprintf(stderr, "cannot load the pictures\n");
        return 1;
    }
    match.titleScreen.init();
    runFrame(match, inputSystem, Clock::tick());

    constexpr int W = SpriteBatch::FrameWidth, H = SpriteBatch::FrameHeight;
    // Twice the width and twice the height make four texels for each one of the frame. Halving the
    // coordinates repeats them: columns 0 and 1 both read column 0.
    std::vector<uint32_t> doubled(static_cast<size_t>(W) * H * 4);
    for (int y = 0; y < H * 2; ++y)
        for (int x = 0; x < W * 2; ++x)
            doubled[static_cast<size_t>(y) * W * 2 + x] = renderer.sprite().pixel(x / 2, y / 2);
    return writePng(argv[1], doubled, W * 2, H * 2) ? 0 : 1;
}
