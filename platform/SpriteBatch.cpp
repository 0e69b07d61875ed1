#include "platform/SpriteBatch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <numbers>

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

// How many quarter turns (0 to 3) radians makes, within the sines and
// cosines that snapUnit takes as exact; -1 for any other angle.
int quarterTurns(float radians)
{
    constexpr double quarter = std::numbers::pi / 2.0;
    const double turns = static_cast<double>(radians) / quarter;
    if (!(std::fabs(turns) < 1e6))
        return -1;
    const double whole = std::nearbyint(turns);
    if (std::fabs(turns - whole) * quarter >= 1e-6)
        return -1;
    return static_cast<int>(static_cast<long>(whole) & 3);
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

// Four texels in the compiler's vector type, which becomes whatever vector
// registers the machine has.
using Four = uint32_t __attribute__((vector_size(16)));
using SignedFour = int32_t __attribute__((vector_size(16)));

inline Four loadFour(const uint32_t* in)
{
    Four v;
    std::memcpy(&v, in, sizeof v);
    return v;
}

inline void storeFour(uint32_t* out, Four v) { std::memcpy(out, &v, sizeof v); }

// Four texels in a line from in, Step +1 or -1 apart.
template <int Step>
inline Four lineOfFour(const uint32_t* in)
{
    if constexpr (Step > 0)
        return loadFour(in);
    else
        return __builtin_shuffle(loadFour(in - 3), Four{3, 2, 1, 0});
}

[[maybe_unused]] bool allClearOrOpaque(Four texels)
{
    const Four alpha = texels >> 24;
    const SignedFour ok = (alpha == 0) | (alpha == 255);
    return (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
}

// Untinted texels of a picture whose texels are all wholly clear or wholly
// opaque: each pixel takes its texel or keeps what it has.
inline void pickFour(Four texels, uint32_t* out)
{
    assert(allClearOrOpaque(texels));
    const Four opaque = reinterpret_cast<Four>(reinterpret_cast<SignedFour>(texels) >> 31);
    storeFour(out, (texels & opaque) | (loadFour(out) & ~opaque));
}

// Four texel lines, each running down one column of the frame, turned in
// the registers into four rows.
inline void pickFourByFour(Four a, Four b, Four c, Four d, uint32_t* out)
{
    constexpr int Pitch = SpriteBatch::FrameWidth;
    const Four ab0 = __builtin_shuffle(a, b, Four{0, 4, 1, 5});
    const Four cd0 = __builtin_shuffle(c, d, Four{0, 4, 1, 5});
    const Four ab2 = __builtin_shuffle(a, b, Four{2, 6, 3, 7});
    const Four cd2 = __builtin_shuffle(c, d, Four{2, 6, 3, 7});
    pickFour(__builtin_shuffle(ab0, cd0, Four{0, 1, 4, 5}), out);
    pickFour(__builtin_shuffle(ab0, cd0, Four{2, 3, 6, 7}), out + Pitch);
    pickFour(__builtin_shuffle(ab2, cd2, Four{0, 1, 4, 5}), out + 2 * Pitch);
    pickFour(__builtin_shuffle(ab2, cd2, Four{2, 3, 6, 7}), out + 3 * Pitch);
}

// Texels Step (+1 or -1) apart over n pixels of a row, picked.
template <int Step>
[[gnu::always_inline]] inline void pickLine(const uint32_t* in, uint32_t* out, int n)
{
    int x = 0;
    for (; x + 4 <= n; x += 4, in += 4 * Step)
        pickFour(lineOfFour<Step>(in), out + x);
    for (; x < n; ++x, in += Step)
        out[x] = over(*in, out[x]);
}

// The texels of a walk over a texture: the one for pixel (x, y) of the
// rectangle lies at first + x * stepX + y * stepY.
struct TexelWalk {
    const uint32_t* first;
    std::ptrdiff_t stepX;
    std::ptrdiff_t stepY;

    const uint32_t* at(int x, int y) const { return first + x * stepX + y * stepY; }
};

// A walk whose texel lines run down the frame's columns, StepY +1 or -1
// apart (a quarter turn), picked four by four.
template <int StepY>
void pickColumns(TexelWalk walk, uint32_t* out, int width, int height)
{
    constexpr int Pitch = SpriteBatch::FrameWidth;
    const std::ptrdiff_t step = walk.stepX;
    const int fours = width & ~3;
    int y = 0;
    for (; y + 4 <= height; y += 4) {
        uint32_t* rows = out + y * Pitch;
        const uint32_t* in = walk.at(0, y);
        for (int x = 0; x < fours; x += 4, in += 4 * step)
            pickFourByFour(lineOfFour<StepY>(in), lineOfFour<StepY>(in + step), lineOfFour<StepY>(in + 2 * step),
                           lineOfFour<StepY>(in + 3 * step), rows + x);
        for (int j = 0; j < 4; ++j)
            for (int x = fours; x < width; ++x)
                rows[j * Pitch + x] = over(*walk.at(x, y + j), rows[j * Pitch + x]);
    }
    for (; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[y * Pitch + x] = over(*walk.at(x, y), out[y * Pitch + x]);
}

// Untinted texels of a quarter-turn walk over a width x height rectangle
// of the frame at out; along one of the frame's axes the walk steps by one
// texel.
void overWalk(TexelWalk walk, bool clearOrOpaque, uint32_t* out, int width, int height)
{
    constexpr int Pitch = SpriteBatch::FrameWidth;
    if (!clearOrOpaque) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out[y * Pitch + x] = over(*walk.at(x, y), out[y * Pitch + x]);
        return;
    }
    if (walk.stepX == 1 || walk.stepX == -1) {
        for (int y = 0; y < height; ++y) {
            if (walk.stepX == 1)
                pickLine<1>(walk.at(0, y), out + y * Pitch, width);
            else
                pickLine<-1>(walk.at(0, y), out + y * Pitch, width);
        }
        return;
    }
    assert(walk.stepY == 1 || walk.stepY == -1);
    if (walk.stepY == 1)
        pickColumns<1>(walk, out, width, height);
    else
        pickColumns<-1>(walk, out, width, height);
}

}  // namespace

uint64_t SpriteBatch::runsOf(int x0, int x1)
{
    const int first = x0 / DrawnRun;
    const int last = (x1 - 1) / DrawnRun;
    return (last - first == 63 ? ~uint64_t{0} : ((uint64_t{1} << (last - first + 1)) - 1u)) << first;
}

void SpriteBatch::clear(uint32_t argb)
{
    clearPending_ = false;
    frame_.fill(argb);
    markAllWritten();
    forgetBackdrop();
}

void SpriteBatch::markRows(std::array<uint64_t, FrameHeight>& rows, int x0, int y0, int x1, int y1)
{
    const uint64_t runs = runsOf(x0, x1);
    for (int y = y0; y < y1; ++y)
        rows[static_cast<size_t>(y)] |= runs;
}

void SpriteBatch::markAllWritten() { written_.fill(runsOf(0, FrameWidth)); }

bool SpriteBatch::nearLayer(int x0, int y0, int x1, int y1) const
{
    const uint64_t runs = runsOf(x0, x1);
    for (int y = y0; y < y1; ++y)
        if ((layerRuns_[static_cast<size_t>(y)] & runs) != 0)
            return true;
    return false;
}

void SpriteBatch::markDrawn(int x0, int y0, int x1, int y1)
{
    if (x1 <= x0)
        return;
    markRows(written_, x0, y0, x1, y1);
    if (backdrop_ == nullptr)
        return;
    if (layerCount_ > 0 && nearLayer(x0, y0, x1, y1))
        for (size_t i = layerCount_; i-- > 0;)
            if (!layer_[i].seen && layer_[i].meets(x0, y0, x1, y1))
                takeOutOfLayer(i);
    markRows(drawn_, x0, y0, x1, y1);
}

void SpriteBatch::dropLayer()
{
    if (layerCount_ == 0 && joiningCount_ == 0)
        return;
    layerCount_ = 0;
    joiningCount_ = 0;
    layerAt_.fill(0);
    layerRuns_.fill(0);
}

SpriteBatch::LayerTile* SpriteBatch::layerTileAt(int x, int y)
{
    const uint16_t at = layerAt_[layerCellOf(x, y)];
    if (at == 0)
        return nullptr;
    LayerTile& t = layer_[at - 1u];
    return t.x == x && t.y == y ? &t : nullptr;
}

void SpriteBatch::removeLayerTile(size_t index)
{
    layerAt_[layerCellOf(layer_[index].x, layer_[index].y)] = 0;
    --layerCount_;
    if (index != layerCount_) {
        layer_[index] = layer_[layerCount_];
        layerAt_[layerCellOf(layer_[index].x, layer_[index].y)] = static_cast<uint16_t>(index + 1);
    }
}

void SpriteBatch::putBackdropBack(int x0, int y0, int x1, int y1)
{
    markRows(written_, x0, y0, x1, y1);
    // A picture let go or decoded anew since the frame began is not read.
    if (backdrop_->stamp != backdropStamp_ || !usable(*backdrop_))
        return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(frame_.data() + static_cast<size_t>(y) * FrameWidth + x0,
                    backdrop_->texels.data() + static_cast<size_t>(backdropTop_ + y) * backdrop_->width +
                        backdropLeft_ + x0,
                    static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
}

void SpriteBatch::takeOutOfLayer(size_t index)
{
    const LayerTile& t = layer_[index];
    putBackdropBack(t.x, t.y, t.right(), t.bottom());
    removeLayerTile(index);
}

bool SpriteBatch::overlapsLayer(const LayerTile& tile) const
{
    if (!nearLayer(tile.x, tile.y, tile.right(), tile.bottom()))
        return false;
    for (size_t i = 0; i < layerCount_; ++i)
        if (layer_[i].meets(tile.x, tile.y, tile.right(), tile.bottom()))
            return true;
    return false;
}

void SpriteBatch::settleLayer()
{
    if (backdrop_ == nullptr) {
        dropLayer();
        return;
    }
    for (size_t i = layerCount_; i-- > 0;)
        if (!layer_[i].seen)
            takeOutOfLayer(i);
    for (size_t j = 0; j < joiningCount_ && layerCount_ < MostLayerTiles; ++j) {
        const LayerTile& tile = joining_[j];
        if (overlapsLayer(tile))
            continue;
        layer_[layerCount_] = tile;
        ++layerCount_;
        layerAt_[layerCellOf(tile.x, tile.y)] = static_cast<uint16_t>(layerCount_);
        markRows(layerRuns_, tile.x, tile.y, tile.right(), tile.bottom());
    }
    joiningCount_ = 0;
}

bool SpriteBatch::sameBackdrop(const Texture& texture, const SourceRect& r) const
{
    return backdrop_ == &texture && backdropStamp_ == texture.stamp && texture.stamp != 0 && backdropLeft_ == r.left &&
           backdropTop_ == r.top;
}

void SpriteBatch::copyBackdropBack(const Texture& texture, const SourceRect& r)
{
    const auto sourceRow = [&](size_t y) {
        return texture.texels.data() + (static_cast<size_t>(r.top) + y) * static_cast<size_t>(texture.width) +
               static_cast<size_t>(r.left);
    };
    for (size_t y = 0; y < drawn_.size(); ++y) {
        written_[y] |= drawn_[y];
        // Each stretch of runs drawn over, copied back in one go.
        for (uint64_t runs = drawn_[y]; runs != 0;) {
            const int left = std::countr_zero(runs);
            const int count = std::countr_one(runs >> left);
            runs &= count + left >= 64 ? uint64_t{0} : ~uint64_t{0} << (left + count);
            const size_t x = static_cast<size_t>(left * DrawnRun);
            std::memcpy(frame_.data() + y * FrameWidth + x, sourceRow(y) + x,
                        static_cast<size_t>(count * DrawnRun) * sizeof(uint32_t));
        }
    }
    // A tile drawn over, or with the backdrop copied back over a part of
    // it, is drawn again when its turn comes.
    layerRuns_.fill(0);
    for (size_t i = 0; i < layerCount_; ++i) {
        LayerTile& t = layer_[i];
        const uint64_t runs = runsOf(t.x, t.right());
        t.seen = false;
        t.stale = false;
        for (int y = t.y; y < t.bottom(); ++y) {
            t.stale = t.stale || (drawn_[static_cast<size_t>(y)] & runs) != 0;
            layerRuns_[static_cast<size_t>(y)] |= runs;
        }
    }
    drawn_.fill(0);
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
    settleLayer();
    inBatch_ = false;
}

void SpriteBatch::clearNow() { clear(clearColour_); }

void SpriteBatch::hold()
{
    if (clearPending_)
        clearNow();
    held_.assign(frame_.begin(), frame_.end());
}

void SpriteBatch::drawHeld()
{
    if (held_.size() == frame_.size())
        std::copy(held_.begin(), held_.end(), frame_.begin());
    else
        frame_.fill(0);
    markAllWritten();
    clearPending_ = false;
    forgetBackdrop();
}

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
    const int height = y1 - y0;
    const auto sourceRow = [&](int y) {
        return texture.texels.data() + static_cast<size_t>(r.top + (y - oy)) * texture.width + r.left - ox;
    };
    const bool backdrop = coversClear && colour == Untinted && ox == 0 && oy == 0;
    if (backdrop && sameBackdrop(texture, r)) {
        copyBackdropBack(texture, r);
        return;
    }
    if (coversClear)
        dropLayer();
    // Drawn whole, where the layer may hold it.
    const bool whole = !coversClear && colour == Untinted && ox == x0 && oy == y0 && x1 - x0 == r.right - r.left &&
                       y1 - y0 == r.bottom - r.top;
    // A tile of the layer drawn over since is drawn again on the backdrop.
    bool redrawn = false;
    if (whole && layerCount_ > 0) {
        LayerTile* tile = layerTileAt(x0, y0);
        if (tile != nullptr && !tile->seen && tile->texture == &texture && tile->stamp == texture.stamp &&
            tile->src.left == r.left && tile->src.top == r.top && tile->src.right == r.right &&
            tile->src.bottom == r.bottom) {
            tile->seen = true;
            if (!tile->stale)
                return;
            putBackdropBack(x0, y0, x1, y1);
            redrawn = true;
        }
    }
    // Drawn over what lay under it, it joins the layer as drawn over, so
    // that the next frame draws it again on the backdrop alone.
    const bool joins = whole && !redrawn && backdrop_ != nullptr && width >= LayerCell && height >= LayerCell &&
                       texture.stamp != 0;
    if (!redrawn)
        markDrawn(x0, y0, x1, y1);
    int copied = 0;  // rows copied whole
    for (int y = y0; y < y1; ++y) {
        const uint32_t* srcRow = sourceRow(y);
        uint32_t* dstRow = frame_.data() + static_cast<size_t>(y) * FrameWidth;
        // A picture of clear and opaque texels picks a short row faster than
        // it could be looked through first.
        if (colour == Untinted && (texture.opaqueSpan(r.left + (x0 - ox), r.top + (y - oy), width) ||
                                   ((width >= 64 || !texture.clearOrOpaque) && allOpaque(srcRow + x0, width)))) {
            std::memcpy(dstRow + x0, srcRow + x0, static_cast<size_t>(width) * sizeof(uint32_t));
            ++copied;
            continue;
        }
        if (coversClear)
            std::fill(dstRow, dstRow + FrameWidth, clearColour_);
        if (colour != Untinted) {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(tint(srcRow[x], colour), dstRow[x]);
        } else if (texture.clearOrOpaque) {
            pickLine<1>(srcRow + x0, dstRow + x0, width);
        } else {
            for (int x = x0; x < x1; ++x)
                dstRow[x] = over(srcRow[x], dstRow[x]);
        }
    }
    if (joins && joiningCount_ < MostLayerTiles)
        joining_[joiningCount_++] = LayerTile{&texture, texture.stamp, r, x0, y0, false, false};
    if (backdrop && copied == FrameHeight && texture.stamp != 0) {
        backdrop_ = &texture;
        backdropStamp_ = texture.stamp;
        backdropLeft_ = r.left;
        backdropTop_ = r.top;
        drawn_.fill(0);
    } else if (backdrop) {
        forgetBackdrop();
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
    const double px = ox + cx;  // pivot on screen
    const double py = oy + cy;

    // Quarter turns about a whole texel point (every blast) move whole
    // texels: the same samples as below, without the floating point.
    if (const int quarters = quarterTurns(radians); quarters >= 0 && cx == std::floor(cx) && cy == std::floor(cy)) {
        static constexpr int cosines[4] = {1, 0, -1, 0};
        static constexpr int sines[4] = {0, 1, 0, -1};
        drawQuarterTurn(texture, r, static_cast<int>(px), static_cast<int>(py), cosines[quarters], sines[quarters],
                        static_cast<int>(cx), static_cast<int>(cy), colour);
        return;
    }
    const double c = snapUnit(std::cos(static_cast<double>(radians)));
    const double s = snapUnit(std::sin(static_cast<double>(radians)));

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
    markDrawn(x0, y0, x1, y1);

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

// With c and s whole, u = c*(x - px) + s*(y - py) + cx + (c + s)/2 + eps, a
// whole number plus or minus a half, so the texel is that whole number, one
// less for minus; likewise v. Each of them follows x alone or y alone, so
// the pixels that find a texel form a rectangle: the general case's bounds.
void SpriteBatch::drawQuarterTurn(const Texture& texture, const SourceRect& r, int px, int py, int c, int s, int cx,
                                  int cy, uint32_t colour)
{
    int x0 = 0;
    int y0 = 0;
    int x1 = FrameWidth;
    int y1 = FrameHeight;
    const int u0 = cx + (c + s > 0 ? 0 : -1);  // the texel column at the pivot
    const int v0 = cy + (c - s > 0 ? 0 : -1);
    // Narrows [lo, hi) to the p for which 0 <= k * (p - pivot) + t0 < n, k +1 or -1.
    const auto narrow = [](int& lo, int& hi, int k, int pivot, int t0, int n) {
        const int from = k > 0 ? pivot - t0 : pivot + t0 - n + 1;
        lo = std::max(lo, from);
        hi = std::min(hi, from + n);
    };
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (c != 0) {
        narrow(x0, x1, c, px, u0, w);
        narrow(y0, y1, c, py, v0, h);
    } else {
        narrow(y0, y1, s, py, u0, w);
        narrow(x0, x1, -s, px, v0, h);
    }
    if (x1 <= x0 || y1 <= y0)
        return;
    markDrawn(x0, y0, x1, y1);
    const int u = c * (x0 - px) + s * (y0 - py) + u0;
    const int v = -s * (x0 - px) + c * (y0 - py) + v0;
    const std::ptrdiff_t pitch = texture.width;
    // Along a row the texel moves by (c, -s), down a column by (s, c).
    const TexelWalk walk{texture.texels.data() + (r.top + v) * pitch + r.left + u, c - s * pitch, s + c * pitch};
    uint32_t* out = frame_.data() + static_cast<std::ptrdiff_t>(y0) * FrameWidth + x0;
    if (colour == Untinted) {
        overWalk(walk, texture.clearOrOpaque, out, x1 - x0, y1 - y0);
        return;
    }
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x)
            out[y * FrameWidth + x] = over(tint(*walk.at(x, y), colour), out[y * FrameWidth + x]);
}
