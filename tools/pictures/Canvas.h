#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// An RGBA picture being drawn: 0xAARRGGBB texels, alpha 0 is see-through.
class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, uint32_t argb = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint32_t at(int x, int y) const { return inside(x, y) ? texels_[index(x, y)] : 0; }
    bool opaque(int x, int y) const { return (at(x, y) >> 24) != 0; }
    // Writes are clipped to the canvas.
    void put(int x, int y, uint32_t argb);
    const std::vector<uint32_t>& texels() const { return texels_; }

    void fillRect(int x, int y, int w, int h, uint32_t argb);
    void line(int x0, int y0, int x1, int y1, uint32_t argb);
    void ellipse(int cx, int cy, int rx, int ry, uint32_t argb);
    void ring(int cx, int cy, int r, uint32_t argb);
    // Colours are the band colours from top to bottom, blended with an
    // ordered dither so the steps stay crisp at 1x.
    void verticalGradient(int x, int y, int w, int h, const std::vector<uint32_t>& colours);
    // Every see-through texel next to an opaque one in the rectangle.
    void outline(int x, int y, int w, int h, uint32_t argb);
    void copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy, bool flipX, bool flipY);
    void recolour(int x, int y, int w, int h, uint32_t from, uint32_t to);
    void mixToward(int x, int y, int w, int h, uint32_t argb, int percent);
    // The same in every other one of 2 x rays equal wedges around (cx, cy),
    // the first starting straight right of it: a burst of light that keeps
    // what lies under it.
    void mixTowardInRays(int x, int y, int w, int h, int cx, int cy, int rays, uint32_t argb, int percent);
    void toGrey(int x, int y, int w, int h);
    // Removes about percent of the opaque texels, chosen by seed.
    void dissolve(int x, int y, int w, int h, int percent, uint32_t seed);
    void speckle(int x, int y, int w, int h, uint32_t argb, int perMille, uint32_t seed);

    static bool ditherOn(int x, int y, double fraction);

private:
    size_t index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> texels_;
};
