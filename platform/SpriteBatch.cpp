#include "platform/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// (a * b) / 255 rounded to nearest; exact for b == 255.
inline uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

inline uint32_t tint(uint32_t texel, uint32_t colour)
{
    if (colour == Untinted)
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
inline int placePixel(float v) { return static_cast<int>(std::floor(static_cast<double>(v) + 0.5)); }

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

// Whether a row of texels hides whatever lies under it. Two texels at a
// time, giving up at the first group with a see-through texel.
inline bool allOpaque(const uint32_t* texels, int n)
{
    constexpr uint64_t AlphaPair = 0xFF000000FF000000ull;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t group[4];
        std::memcpy(group, texels + i, sizeof group);
        if ((group[0] & group[1] & group[2] & group[3] & AlphaPair) != AlphaPair)
            return false;
    }
    uint32_t alpha = 0xFF000000u;
    for (; i < n; ++i)
        alpha &= texels[i];
    return alpha == 0xFF000000u;
}

}  // namespace

void SpriteBatch::clear(uint32_t argb)
{
    clearPending_ = false;
    frame_.fill(argb);
}

void SpriteBatch::begin() { inBatch_ = true; }

void SpriteBatch::beginCleared(uint32_t argb)
{
    clearPending_ = true;
    clearColour_ = argb;
    inBatch_ = true;
}

void SpriteBatch::end()
{
    if (clearPending_)
        clearNow();
    inBatch_ = false;
}

void SpriteBatch::clearNow() { clear(clearColour_); }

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
    // A first draw over the whole frame takes the place of the clear, row by
    // row; any other first draw needs the clear done before it.
    const bool coversClear = clearPending_ && x0 == 0 && y0 == 0 && x1 == FrameWidth && y1 == FrameHeight;
    if (clearPending_ && !coversClear)
        clearNow();
    clearPending_ = false;
    const int width = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* srcRow = texture.texels.data() + static_cast<size_t>(r.top + (y - oy)) * texture.width +
                                 r.left - ox;
        uint32_t* dstRow = frame_.data() + static_cast<size_t>(y) * FrameWidth;
        if (colour == Untinted && allOpaque(srcRow + x0, width)) {
            std::memcpy(dstRow + x0, srcRow + x0, static_cast<size_t>(width) * sizeof(uint32_t));
            continue;
        }
        if (coversClear)
            std::fill(dstRow, dstRow + FrameWidth, clearColour_);
        if (colour == Untinted) {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(srcRow[x], dstRow[x]);
        } else {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(tint(srcRow[x], colour), dstRow[x]);
        }
    }
}

void SpriteBatch::drawRotated(const Texture& texture, const SourceRect& src, DrawPos pos, DrawPos centre, float radians,
                              uint32_t colour)
{
    if (!inBatch_ || !usable(texture))
        return;
    if (clearPending_)
        clearNow();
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

    // Quarter turns about a whole texel point (every blast) move whole
    // texels: the same samples as below, without the floating point.
    const bool quarterTurn = std::fabs(c) + std::fabs(s) == 1.0;
    if (quarterTurn && cx == std::floor(cx) && cy == std::floor(cy)) {
        drawQuarterTurn(texture, r, x0, y0, x1, y1, static_cast<int>(px), static_cast<int>(py), static_cast<int>(c),
                        static_cast<int>(s), static_cast<int>(cx), static_cast<int>(cy), colour);
        return;
    }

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

// The steps k = 0, 1, ... for which 0 <= start + step * k < limit, step +1 or -1.
inline void stepsInside(int start, int step, int limit, int& first, int& end)
{
    first = step > 0 ? -start : start - limit + 1;
    end = step > 0 ? limit - start : start + 1;
}

// With c and s whole, u = c*(x - px) + s*(y - py) + cx + (c + s)/2 + eps, a
// whole number plus or minus a half, so the texel is that whole number, one
// less for minus; likewise v. The bounds are the same as the general case's.
void SpriteBatch::drawQuarterTurn(const Texture& texture, const SourceRect& r, int x0, int y0, int x1, int y1, int px,
                                  int py, int c, int s, int cx, int cy, uint32_t colour)
{
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int uBias = c + s > 0 ? 0 : -1;
    const int vBias = c - s > 0 ? 0 : -1;
    // Along a row the texel moves by (c, -s) per pixel.
    const std::ptrdiff_t step = c - static_cast<std::ptrdiff_t>(s) * texture.width;
    for (int y = y0; y < y1; ++y) {
        const int tx = c * (x0 - px) + s * (y - py) + cx + uBias;  // at x0
        const int ty = -s * (x0 - px) + c * (y - py) + cy + vBias;
        int first = 0;
        int end = x1 - x0;
        if (c != 0) {
            if (ty < 0 || ty >= h)
                continue;
            stepsInside(tx, c, w, first, end);
        } else {
            if (tx < 0 || tx >= w)
                continue;
            stepsInside(ty, -s, h, first, end);
        }
        first = std::max(first, 0);
        end = std::min(end, x1 - x0);
        const uint32_t* in = texture.texels.data() +
                             static_cast<std::ptrdiff_t>(r.top + ty - s * first) * texture.width + r.left + tx +
                             c * first;
        uint32_t* out = frame_.data() + static_cast<size_t>(y) * FrameWidth + x0;
        if (colour == Untinted) {
            for (int k = first; k < end; ++k, in += step)
                out[k] = over(*in, out[k]);
        } else {
            for (int k = first; k < end; ++k, in += step)
                out[k] = over(tint(*in, colour), out[k]);
        }
    }
}
