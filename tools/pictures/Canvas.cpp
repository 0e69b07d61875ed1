/*
 * Draws shapes and effects on a grid of texels stored row after row. Writing goes through put,
 * which drops what falls outside, and reading through at, which gives 0 there, so rectangles may
 * hang over the edges. A write replaces the whole texel, alpha included; nothing is blended by
 * alpha. The effects that use chance start their own generator from the caller's seed, so the same
 * call on the same canvas gives the same result.
 */
#include "pictures/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Steps the state, wrapping at 32 bits, and returns its upper 24 bits, because the lowest bits of
// such a generator repeat after very few steps.
uint32_t nextRandom(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Moves one channel percent of the way from a to b and returns it in its place in the texel. The
// sum is signed so that it can go down as well: from 200 to 100 at 25 gives 200 - 25 = 175.
uint32_t mixChannel(uint32_t a, uint32_t b, int shift, int percent)
{
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    return static_cast<uint32_t>(ca + (cb - ca) * percent / 100) << shift;
}

}  // namespace

Canvas::Canvas(int width, int height, uint32_t argb)
    : width_(width), height_(height), texels_(static_cast<size_t>(width) * static_cast<size_t>(height), argb)
{}

void Canvas::put(int x, int y, uint32_t argb)
{
    if (inside(x, y))
        texels_[index(x, y)] = argb;
}

// A width or height of zero or less draws nothing.
void Canvas::fillRect(int x, int y, int w, int h, uint32_t argb)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            put(xx, yy, argb);
}

// Steps along both axes with one running error, in whole numbers, and draws both end points. A
// pass may move x, y or both: from (0, 0) to (2, 1) it draws (0, 0), (1, 1), (2, 1).
void Canvas::line(int x0, int y0, int x1, int y1, uint32_t argb)
{
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put(x0, y0, argb);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += stepY;
        }
    }
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, uint32_t argb)
{
    if (rx < 0 || ry < 0)
        return;
    // Measured from texel centres so small discs come out round.
    const double ax = rx + 0.5;
    // The extra half also keeps the division valid for a radius of 0, which draws a line one texel
    // thick.
    const double ay = ry + 0.5;
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x)
            if ((x * x) / (ax * ax) + (y * y) / (ay * ay) <= 1.0)
                put(cx + x, cy + y, argb);
}

void Canvas::ring(int cx, int cy, int r, uint32_t argb)
{
    // Keeps the texels whose distance from the centre is over r - 0.5 and at most r + 0.5. The
    // outer limit of one ring is the inner limit of the next, so rings of radius 1, 2, 3 leave no
    // gaps and do not overlap.
    const double outer = (r + 0.5) * (r + 0.5);
    const double inner = (r - 0.5) * (r - 0.5);
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const double d = x * x + y * y;
            if (d <= outer && d > inner)
                put(cx + x, cy + y, argb);
        }
}

// Compares the fraction with a threshold that depends on the place in a 4 x 4 pattern. At 0.5, 8
// of the 16 places are on; at 0 none are, and at 1 all are.
bool Canvas::ditherOn(int x, int y, double fraction)
{
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
    return fraction > threshold;
}

void Canvas::verticalGradient(int x, int y, int w, int h, const std::vector<uint32_t>& colours)
{
    if (colours.empty() || h <= 0)
        return;
    if (colours.size() == 1 || h == 1) {
        fillRect(x, y, w, h, colours.front());
        return;
    }
    const double bands = static_cast<double>(colours.size() - 1);
    for (int row = 0; row < h; ++row) {
        // Runs from 0 on the first row to the number of bands on the last. With three colours over
        // 5 rows it is 0, 0.5, 1, 1.5, 2.
        const double t = bands * row / (h - 1);
        // The last row would otherwise name a band past the end. Held back by one, it gets the
        // fraction 1, which is wholly the last colour.
        const size_t band = std::min(static_cast<size_t>(t), colours.size() - 2);
        const double fraction = t - static_cast<double>(band);
        for (int col = 0; col < w; ++col)
            put(x + col, y + row, ditherOn(x + col, y + row, fraction) ? colours[band + 1] : colours[band]);
    }
}

void Canvas::outline(int x, int y, int w, int h, uint32_t argb)
{
    // Marks are gathered first and drawn afterwards, or each new texel would count as solid for
    // the next and the outline would spread.
    std::vector<std::pair<int, int>> marks;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            if (!inside(xx, yy) || opaque(xx, yy))
                continue;
            const auto solid = [&](int px, int py) {
                return px >= x && py >= y && px < x + w && py < y + h && opaque(px, py);
            };
            if (solid(xx - 1, yy) || solid(xx + 1, yy) || solid(xx, yy - 1) || solid(xx, yy + 1))
                marks.emplace_back(xx, yy);
        }
    for (const auto& [mx, my] : marks)
        put(mx, my, argb);
}

void Canvas::copyFrom(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy, bool flipX, bool flipY)
{
    // Read everything first: source and target may be the same canvas.
    std::vector<uint32_t> block(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)));
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            block[static_cast<size_t>(row * w + col)] = source.at(sx + col, sy + row);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const int fromCol = flipX ? w - 1 - col : col;
            const int fromRow = flipY ? h - 1 - row : row;
            const uint32_t texel = block[static_cast<size_t>(fromRow * w + fromCol)];
            // See-through texels are skipped, so what lies under them in the target stays.
            if (texel >> 24)
                put(dx + col, dy + row, texel);
        }
}

// Matches the whole texel, alpha included, so a from of 0 picks the see-through ones.
void Canvas::recolour(int x, int y, int w, int h, uint32_t from, uint32_t to)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (inside(xx, yy) && at(xx, yy) == from)
                put(xx, yy, to);
}

void Canvas::mixToward(int x, int y, int w, int h, uint32_t argb, int percent)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            const uint32_t texel = at(xx, yy);
            if (!(texel >> 24))
                continue;
            put(xx, yy,
                (texel & 0xFF000000u) | mixChannel(texel, argb, 16, percent) | mixChannel(texel, argb, 8, percent) |
                    mixChannel(texel, argb, 0, percent));
        }
}

void Canvas::mixTowardInRays(int x, int y, int w, int h, int cx, int cy, int rays, uint32_t argb, int percent)
{
    if (rays <= 0)
        return;
    // Half of the turn's 2 x rays wedges get the colour. With rays = 4 each wedge is 45 degrees,
    // and since y grows downward the angles run clockwise on the screen.
    const double wedge = std::numbers::pi / rays;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            // Measured at the texel's middle, and from 0 to a full turn.
            double angle = std::atan2(yy + 0.5 - cy, xx + 0.5 - cx);
            if (angle < 0.0)
                angle += 2.0 * std::numbers::pi;
            if (static_cast<int>(angle / wedge) % 2 == 0)
                mixToward(xx, yy, 1, 1, argb, percent);
        }
}

void Canvas::toGrey(int x, int y, int w, int h)
{
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            const uint32_t texel = at(xx, yy);
            if (!(texel >> 24))
                continue;
            const uint32_t r = (texel >> 16) & 0xFF, g = (texel >> 8) & 0xFF, b = texel & 0xFF;
            // The weights add up to 100, so greys keep their value and white stays 255.
            const uint32_t luma = (r * 30 + g * 59 + b * 11) / 100;
            put(xx, yy, (texel & 0xFF000000u) | (luma << 16) | (luma << 8) | luma);
        }
}

void Canvas::dissolve(int x, int y, int w, int h, int percent, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 12345u;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            // A number is drawn for texels outside the canvas too, so clipping does not shift the
            // pattern.
            const bool drop = static_cast<int>(nextRandom(state) % 100u) < percent;
            if (drop && inside(xx, yy))
                put(xx, yy, 0);
        }
}

void Canvas::speckle(int x, int y, int w, int h, uint32_t argb, int perMille, uint32_t seed)
{
    uint32_t state = seed * 2654435761u + 777u;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (static_cast<int>(nextRandom(state) % 1000u) < perMille)
                put(xx, yy, argb);
}
