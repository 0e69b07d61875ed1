#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Texture.h"

// Right and bottom are exclusive.
struct SourceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The colour that draws a texture as it is.
constexpr uint32_t Untinted = 0xFFFFFFFFu;

struct DrawPos {
    float x = 0.0f;
    float y = 0.0f;
};

// The software compositor behind every draw: one texel per pixel into a
// 320 x 240 ARGB frame, tinted channel by channel and alpha-blended.
class SpriteBatch {
public:
    static constexpr int FrameWidth = 320;
    static constexpr int FrameHeight = 240;

    void clear(uint32_t argb);
    void begin();
    // Begins a batch on a frame cleared to argb. The clear waits for the
    // first draw and fills only what that draw leaves uncovered, so a
    // background over the whole frame costs no clear at all.
    void beginCleared(uint32_t argb);
    void end();
    bool inBatch() const { return inBatch_; }

    // src null: the whole texture; pos null: (0, 0).
    void draw(const Texture& texture, const SourceRect* src, const DrawPos* pos, uint32_t colour);
    // Turns src by radians (clockwise on screen) about centre, given in texels
    // from src's top-left; pos places the unturned rectangle.
    void drawRotated(const Texture& texture, const SourceRect& src, DrawPos pos, DrawPos centre, float radians,
                     uint32_t colour);

    // Keeps the last composed frame, to be drawn again while the game stands
    // still; outside a batch.
    void hold();
    // Starts the batch's frame as the kept one.
    void drawHeld();
    // Gives the kept frame's memory back: it is held only while the game
    // stands still.
    void letGoHeld() { held_ = std::vector<uint32_t>(); }
    bool holding() const { return !held_.empty(); }

    uint32_t pixel(int x, int y) const
    {
        return clearPending_ ? clearColour_ : frame_[static_cast<size_t>(y) * FrameWidth + x];
    }
    // The composed frame; whole once the batch has ended.
    const uint32_t* pixels() const { return frame_.data(); }
    // Per row, one bit for each run of WrittenRun columns written since
    // forgetWritten(): the rest of the frame is as it was then.
    static constexpr int WrittenRun = 8;
    const uint64_t* writtenRuns() const { return written_.data(); }
    void forgetWritten() { written_.fill(0); }

private:
    void blend(int x, int y, uint32_t texel, uint32_t colour);
    // Notes the rectangle [x0, x1) x [y0, y1) drawn over the backdrop, the
    // layer's tiles not drawn yet under it first put back to the backdrop.
    void markDrawn(int x0, int y0, int x1, int y1);
    // Sets the runs [x0, x1) reaches in rows [y0, y1) of a per-row table.
    static void markRows(std::array<uint64_t, FrameHeight>& rows, int x0, int y0, int x1, int y1);
    // One bit for each run of DrawnRun columns that [x0, x1) reaches; x1 > x0.
    static uint64_t runsOf(int x0, int x1);
    void forgetBackdrop()
    {
        backdrop_ = nullptr;
        dropLayer();
    }
    // Copies the backdrop back where the frame before drew over it.
    void copyBackdropBack(const Texture& texture, const SourceRect& r);
    // Whether the draw is of the backdrop the frame holds, where it was.
    bool sameBackdrop(const Texture& texture, const SourceRect& r) const;
    void clearNow();
    void drawQuarterTurn(const Texture& texture, const SourceRect& r, int px, int py, int c, int s, int cx, int cy,
                         uint32_t colour);

    std::array<uint32_t, FrameWidth * FrameHeight> frame_{};
    std::vector<uint32_t> held_;
    bool inBatch_ = false;
    bool clearPending_ = false;
    uint32_t clearColour_ = 0;

    // A frame that begins with an opaque picture over all of it (the stage,
    // a backdrop) is that picture but where the frame's other draws went:
    // the next frame beginning with the same picture copies it back only
    // there, to the same pixels, instead of all over. None when the frame
    // is anything else.
    const Texture* backdrop_ = nullptr;
    uint64_t backdropStamp_ = 0;
    int backdropLeft_ = 0;
    int backdropTop_ = 0;
    // Per row, one bit for each run of DrawnRun columns drawn over: the
    // field's cells lie on them two by two.
    static constexpr int DrawnRun = 8;
    static_assert(FrameWidth / DrawnRun <= 64 && FrameWidth % DrawnRun == 0 && WrittenRun == DrawnRun);
    std::array<uint64_t, FrameHeight> drawn_{};
    std::array<uint64_t, FrameHeight> written_{};
    void markAllWritten();

    // Tiles drawn again and again at the same places straight over the
    // backdrop (the field's blocks) lie in the frame with it: a frame that
    // draws one where it was, over nothing else drawn yet, finds it there
    // already. A tile that anything reaches before it is drawn, or that is
    // not drawn at all, is taken out first, the backdrop put back under it,
    // so every frame still comes out as it would have been drawn afresh.
    // The tiles never overlap, so none covers another's top-left cell.
    struct LayerTile {
        const Texture* texture = nullptr;  // compared only, never read
        uint64_t stamp = 0;
        SourceRect src{};
        int x = 0;
        int y = 0;
        bool seen = false;   // drawn in this frame
        bool stale = false;  // drawn over in the frame before: drawn again on the backdrop

        int right() const { return x + (src.right - src.left); }
        int bottom() const { return y + (src.bottom - src.top); }
        bool meets(int x0, int y0, int x1, int y1) const { return x < x1 && x0 < right() && y < y1 && y0 < bottom(); }
    };
    static constexpr int LayerCell = 8;
    static constexpr int LayerColumns = FrameWidth / LayerCell;
    static constexpr int LayerRows = FrameHeight / LayerCell;
    static constexpr size_t MostLayerTiles = 256;
    static_assert(FrameHeight % LayerCell == 0);

    void dropLayer();
    // The cell of layerAt_ a top-left corner lies in.
    static size_t layerCellOf(int x, int y)
    {
        return static_cast<size_t>((y / LayerCell) * LayerColumns + x / LayerCell);
    }
    // Whether the rectangle lies on runs the layer's tiles lie on: none can
    // meet it otherwise.
    bool nearLayer(int x0, int y0, int x1, int y1) const;
    LayerTile* layerTileAt(int x, int y);
    void removeLayerTile(size_t index);
    // Puts the backdrop back where the tile lay, and out of the layer.
    void takeOutOfLayer(size_t index);
    void putBackdropBack(int x0, int y0, int x1, int y1);
    // The frame's tiles not drawn leave the layer; the new ones join it.
    void settleLayer();
    bool overlapsLayer(const LayerTile& tile) const;

    std::array<LayerTile, MostLayerTiles> layer_{};
    size_t layerCount_ = 0;
    // One more than the index of the tile whose top-left lies in the cell.
    std::array<uint16_t, LayerColumns * LayerRows> layerAt_{};
    // Per row, the runs the layer's tiles lie on, or did this frame.
    std::array<uint64_t, FrameHeight> layerRuns_{};
    // Tiles the frame drew whole over the backdrop, to join the layer.
    std::array<LayerTile, MostLayerTiles> joining_{};
    size_t joiningCount_ = 0;
};
