#include "platform/SpriteBatch.h"

#include <algorithm>
#include <cmath>

namespace {

// (a * b) / 255 rounded to nearest; exact for b == 255.
inline uint32_t mul255(uint32_t a, uint32_t b)
{
    return (a * b + 127) / 255;
}

inline uint32_t tint(uint32_t texel, uint32_t colour)
{
    if (colour == 0xFFFFFFFFu)
        return texel;
    const uint32_t a = mul255(texel >> 24, colour >> 24);
    const uint32_t r = mul255((texel >> 16) & 0xFF, (colour >> 16) & 0xFF);
    const uint32_t g = mul255((texel >> 8) & 0xFF, (colour >> 8) & 0xFF);
    const uint32_t b = mul255(texel & 0xFF, colour & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source over an opaque destination; the result stays opaque.
inline uint32_t over(uint32_t src, uint32_t dst)
{
    const uint32_t a = src >> 24;
    if (a == 255)
        return src | 0xFF000000u;
    if (a == 0)
        return dst;
    const uint32_t ia = 255 - a;
    const uint32_t r = (((src >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * ia + 127) / 255;
    const uint32_t g = (((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * ia + 127) / 255;
    const uint32_t b = ((src & 0xFF) * a + (dst & 0xFF) * ia + 127) / 255;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// An unscaled sprite at a float translation lands on the nearest whole pixel,
// halves going right/down.
inline int placePixel(float v)
{
    return static_cast<int>(std::floor(static_cast<double>(v) + 0.5));
}

bool usable(const Texture& t)
{
    return t.width > 0 && t.height > 0 &&
           t.texels.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
}

// The part of src that lies inside the texture.
SourceRect clampToTexture(const Texture& t, const SourceRect* src)
{
    SourceRect r{0, 0, t.width, t.height};
    if (src != nullptr) {
        r.left = std::max(src->left, 0);
        r.top = std::max(src->top, 0);
        r.right = std::min(src->right, t.width);
        r.bottom = std::min(src->bottom, t.height);
    }
    return r;
}

// Snaps sin/cos of the right angles to their exact values so that quarter
// turns permute texels without float error.
double snapUnit(double v)
{
    constexpr double eps = 1e-6;
    if (std::fabs(v) < eps)
        return 0.0;
    if (std::fabs(v - 1.0) < eps)
        return 1.0;
    if (std::fabs(v + 1.0) < eps)
        return -1.0;
    return v;
}

}  // namespace

void SpriteBatch::clear(uint32_t argb)
{
    frame_.fill(argb);
}

void SpriteBatch::begin() { inBatch_ = true; }
void SpriteBatch::end() { inBatch_ = false; }

void SpriteBatch::blend(int x, int y, uint32_t texel, uint32_t colour)
{
    uint32_t& d = frame_[static_cast<size_t>(y) * FrameWidth + x];
    d = over(tint(texel, colour), d);
}

void SpriteBatch::draw(const Texture& texture, const SourceRect* src, const DrawPos* pos, uint32_t colour)
{
    if (!inBatch_ || !usable(texture))
        return;
    const SourceRect r = clampToTexture(texture, src);
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const int ox = pos != nullptr ? placePixel(pos->x) : 0;
    const int oy = pos != nullptr ? placePixel(pos->y) : 0;
    // The source rectangle's top-left texel lands at (ox, oy).
    const int x0 = std::max(ox, 0);
    const int y0 = std::max(oy, 0);
    const int x1 = std::min(ox + (r.right - r.left), FrameWidth);
    const int y1 = std::min(oy + (r.bottom - r.top), FrameHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* srcRow = texture.texels.data() +
                                 static_cast<size_t>(r.top + (y - oy)) * texture.width + r.left - ox;
        uint32_t* dstRow = frame_.data() + static_cast<size_t>(y) * FrameWidth;
        if (colour == 0xFFFFFFFFu) {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(srcRow[x], dstRow[x]);
        } else {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(tint(srcRow[x], colour), dstRow[x]);
        }
    }
}

void SpriteBatch::drawRotated(const Texture& texture, const SourceRect& src, DrawPos pos, DrawPos centre,
                              float radians, uint32_t colour)
{
    if (!inBatch_ || !usable(texture))
        return;
    const SourceRect r = clampToTexture(texture, &src);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // Placed like an unrotated draw, so that angle 0 gives the same pixels.
    const double ox = placePixel(pos.x);
    const double oy = placePixel(pos.y);
    const double cx = centre.x;
    const double cy = centre.y;
    const double c = snapUnit(std::cos(static_cast<double>(radians)));
    const double s = snapUnit(std::sin(static_cast<double>(radians)));
    const double px = ox + cx;  // pivot on screen
    const double py = oy + cy;

    // Screen bounds of the turned rectangle. With y down, (c, -s; s, c) turns clockwise.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    const double cornersX[2] = {-cx, w - cx};
    const double cornersY[2] = {-cy, h - cy};
    for (double lx : cornersX)
        for (double ly : cornersY) {
            const double sx = px + c * lx - s * ly;
            const double sy = py + s * lx + c * ly;
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
        }
    const int x0 = std::max(static_cast<int>(std::floor(minX)), 0);
    const int y0 = std::max(static_cast<int>(std::floor(minY)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(maxX)), FrameWidth);
    const int y1 = std::min(static_cast<int>(std::ceil(maxY)), FrameHeight);

    // Sample points that fall exactly on a texel edge go to the texel below/right
    // whatever tiny error the trigonometry left.
    constexpr double eps = 1e-7;
    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - py;
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - px;
            // Inverse turn back into the rectangle.
            const double u = c * dx + s * dy + cx + eps;
            const double v = -s * dx + c * dy + cy + eps;
            if (u < 0.0 || v < 0.0 || u >= w || v >= h)
                continue;
            const int tx = static_cast<int>(u);
            const int ty = static_cast<int>(v);
            blend(x, y, texture.at(r.left + tx, r.top + ty), colour);
        }
    }
}
