#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "core/PlayerCells.h"
#include "core/Timings.h"
#include "field/BombKind.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class CellGrid;
class StateHash;
struct BombSurroundings;

// A bomb of any kind on the field, from its drop to the end of its blast.
class Bomb {
public:
    // Takes its cell in the grid.
    Bomb(CellGrid& grid, BombKind kind, int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // A kicked bomb slides on until it meets something, a player among them.
    void updateNormal(const BombSurroundings& around, const PlayerCells& standing);
    void updatePiercing(const BombSurroundings& around, const PlayerCells& standing);
    void updateRemote(const BombSurroundings& around, const PlayerCells& standing);
    void updateMine(const BombSurroundings& around);

    // A player kicks it: it slides that way until something stops it.
    void kick(Direction dir) { slideDir = dir; }
    // Its owner pulls the trigger: it stops where it is and goes off by the
    // centre code in its cell.
    void setOff(CellGrid& grid)
    {
        slideDir = std::nullopt;
        setCell(grid, 0, 0, CellCode::BlastCentre);
    }

    void animateTicking();
    void animateMine(const BombSurroundings& around);
    // Remote bombs stop sliding when their trigger is pulled; the others when the fuse runs out.
    void slideStep(const BombSurroundings& around, bool remoteVariant, const PlayerCells& standing);

    // A piercing blast runs through soft blocks and items up to its range.
    void explode(const BombSurroundings& around, bool piercing = false);
    void blastStep(const BombSurroundings& around);
    bool blastPassable(const CellGrid& grid, int32_t dx, int32_t dy) const;
    void markBlastCell(CellGrid& grid, int32_t dx, int32_t dy, bool atEdge);
    void hitCell(const BombSurroundings& around, int32_t dx, int32_t dy);
    void refreshBlast(CellGrid& grid);
    void drawBlastCell(const CellGrid& grid, int32_t dx, int32_t dy, int32_t angle);

    bool cellIs(const CellGrid& grid, int32_t dx, int32_t dy, CellCode code) const;
    void setCell(CellGrid& grid, int32_t dx, int32_t dy, CellCode code);
    void setSourceRect();
    void setDrawPos(int32_t dx, int32_t dy);
    void drawTicking();
    // Until its blast, a bomb holds one of its owner's slots (a mine, his one mine).
    bool holdsSlotOf(int32_t playerId) const;
    // Where a slide ends if nothing comes in its way: the rule the slide itself
    // follows, for those who must foresee it.
    GridCell restingCell(const CellGrid& grid, const PlayerCells& standing) const;
    // A sliding bomb may move on into the cell.
    static bool slideOpen(const CellGrid& grid, int32_t col, int32_t row, const PlayerCells& standing);
    // The cell is under this bomb's blast: its centre or one of its arms.
    bool blastCovers(int32_t c, int32_t r) const;

    int32_t owner = 0;
    int32_t col = 0;
    int32_t row = 0;
    int32_t range = 0;
    int32_t fuseMs = timing::FuseMs;
    BombPhase phase = BombPhase::Ticking;
    std::optional<Direction> slideDir;
    bool finished = false;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
    DrawPos drawPos{};
    DrawPos rotationCentre{8.0f, 8.0f};
    SourceRect srcRect{};
    uint32_t placedAt = 0;
    uint32_t animStart = 0;
    uint32_t now = 0;
    int32_t frame = 0;
    int32_t frameRow = 4;
    // By Direction.
    std::array<int32_t, 4> armLength{};
    double slideX = 0.0;
    double slideY = 0.0;
    bool slideUninit = true;

private:
    void updateFused(const BombSurroundings& around, bool piercing, const PlayerCells& standing);
    bool ownCellHasBlast(const CellGrid& grid) const;
    void spreadArm(const BombSurroundings& around, Direction dir, bool piercing);
    void clearCellLeftBehind(const BombSurroundings& around, int32_t dx, int32_t dy);
    void endBlast(const BombSurroundings& around);
    void clearBlastCell(const BombSurroundings& around, int32_t dx, int32_t dy);
};
