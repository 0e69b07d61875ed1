/*
 * Writes a Canvas as an 8-bit RGBA PNG, repacking its texels into bytes before libpng encodes
 * them. Each failure path closes the file if it was opened, frees the libpng structs if they were
 * requested, and returns false with a message naming the path.
 */
#include "pictures/PngFile.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool writePng(const Canvas& canvas, const std::string& path, std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    // Null handlers keep libpng's defaults, whose error handler leaves by longjmp instead of
    // returning.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "out of memory for " + path;
        return false;
    }
    const auto width = static_cast<size_t>(canvas.width());
    std::vector<png_byte> rows(width * 4 * static_cast<size_t>(canvas.height()));
    for (size_t i = 0; i < canvas.texels().size(); ++i) {
        const uint32_t t = canvas.texels()[i];
        // PNG wants R, G, B, A bytes, while a texel has alpha on top: 0x80FF4020 becomes FF 40 20
        // 80.
        rows[i * 4 + 0] = static_cast<png_byte>(t >> 16);
        rows[i * 4 + 1] = static_cast<png_byte>(t >> 8);
        rows[i * 4 + 2] = static_cast<png_byte>(t);
        rows[i * 4 + 3] = static_cast<png_byte>(t >> 24);
    }
    std::vector<png_bytep> rowPointers(static_cast<size_t>(canvas.height()));
    for (size_t y = 0; y < rowPointers.size(); ++y)
        rowPointers[y] = rows.data() + y * width * 4;

    // Both vectors are built before this point, so a longjmp back here skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rowPointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a full disk can first show up here.
    if (std::fclose(file) != 0) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}
