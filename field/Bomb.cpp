/*
 * Carries a bomb from its drop to the moment it goes off: ticking, sliding after a kick, and the
 * choice of when to detonate. Each update sets now first and then runs its phase checks one after
 * another without else, so a bomb can tick, detonate and draw its first blast picture in a single
 * call. Bombs do not call each other: a blast writes codes into the grid, and a bomb at rest goes
 * off on finding one in its own cell. While it slides, col and row follow the centre of its
 * picture and the grid mark moves with them.
 */
#include "field/Bomb.h"
#include "core/FrameSounds.h"

#include "core/StateHash.h"

#include <cassert>

#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "field/BombKind.h"
#include "field/BombSurroundings.h"
#include "field/FieldObjects.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"

namespace {

// Rows 0 to 3 of the sheet are left to the blast, since blastStep writes its band, 0 to 3, into
// frameRow. Normal and falling bombs share row 4.
int32_t tickingRow(BombKind kind)
{
    switch (kind) {
    case BombKind::Piercing: return 5;
    case BombKind::Remote: return 6;
    case BombKind::Mine: return 7;
    default: return 4;
    }
}

// The fuse's four pictures, a quarter second each, round and round.
constexpr std::array<int32_t, 4> tickingEnds = {250, 500, 750, 1000};

}  // namespace

Bomb::Bomb(CellGrid& grid, BombKind kind, int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange)
    : owner(ownerId), col(column), row(rowIndex), range(blastRange), sprite(&renderer.sprite()),
      texture(&renderer.texture(TextureId::Dan)), frameRow(tickingRow(kind))
{
    // A falling bomb's fuse starts when it lands.
    placedAt = kind == BombKind::Falling ? 0 : Clock::tick();
    animStart = Clock::tick();
    // The cell is closed from the start, even under a falling bomb still in the air, so no other
    // bomb slides into it.
    grid.setCode(column, rowIndex, CellCode::Bomb);
}

void Bomb::updateNormal(const BombSurroundings& around, const PlayerCells& standing)
{
    updateFused(around, false, standing);
}

void Bomb::updatePiercing(const BombSurroundings& around, const PlayerCells& standing)
{
    updateFused(around, true, standing);
}

// The fuse is looked at after the slide step, so a bomb that settles with its fuse run out goes
// off in the same update. At 3000 ms it still ticks; at 3001 it detonates.
void Bomb::updateFused(const BombSurroundings& around, bool piercing, const PlayerCells& standing)
{
    now = Clock::tick();
    if (phase == BombPhase::Ticking) {
        if (slideDir != std::nullopt)
            slideStep(around, false, standing);
        // A sliding bomb never goes off; it does so once it has come to rest.
        if (slideDir == std::nullopt && (ticksBetween(placedAt, now) > fuseMs || ownCellHasBlast(around.grid()))) {
            phase = BombPhase::Detonating;
        } else {
            animateTicking();
            drawTicking();
        }
    }
    if (phase == BombPhase::Detonating) {
        explode(around, piercing);
    }
    if (phase == BombPhase::Blasting)
        blastStep(around);
}

// A remote bomb has no fuse: it waits for a blast code in its own cell, whether another bomb's arm
// wrote it or setOff did.
void Bomb::updateRemote(const BombSurroundings& around, const PlayerCells& standing)
{
    now = Clock::tick();
    if (phase == BombPhase::Ticking) {
        if (slideDir != std::nullopt)
            slideStep(around, true, standing);
        if (ownCellHasBlast(around.grid()) && slideDir == std::nullopt) {
            around.sounds.effect(SoundEffect::SetOffByBlast);
            phase = BombPhase::Detonating;
        } else {
            animateTicking();
            drawTicking();
        }
    }
    if (phase == BombPhase::Detonating)
        explode(around);
    if (phase == BombPhase::Blasting)
        blastStep(around);
}

void Bomb::animateTicking()
{
    // After 600 ms the band is 2, and so is the picture. From 1000 ms on no band is left: the
    // round restarts, and the picture shown before stays for this one update.
    const std::size_t band = bandOf(ticksBetween(animStart, now), tickingEnds);
    if (band < tickingEnds.size())
        frame = static_cast<int32_t>(band);
    else
        animStart = Clock::tick();
}

// The order matters: first the cell under the picture's centre is taken, then the cell ahead of it
// is tested, then the picture moves or settles. Testing before col and row are brought up to date
// would look at the wrong cell.
void Bomb::slideStep(const BombSurroundings& around, bool remoteVariant, const PlayerCells& standing)
{
    // The first kick starts from the bomb's cell; a later one goes on from the pixel position that
    // the last slide left.
    if (slideUninit) {
        slideX = cellLeft(col);
        slideY = cellTop(row);
        slideUninit = false;
    }
    assert(slideDir.has_value());
    const Direction dir = *slideDir;
    const int32_t dx = stepOf(dir).dc;
    const int32_t dy = stepOf(dir).dr;

    // The cell that holds the centre of the image.
    const int32_t centreCol = columnAt(slideX + CellSize / 2);
    const int32_t centreRow = rowAt(slideY + CellSize / 2);
    // Another bomb got into that cell first (one sliding the other way, or one
    // that landed there): this one stays in its cell and stops.
    const bool taken = (centreCol != col || centreRow != row) && around.bombs.otherBombAt(centreCol, centreRow, this);
    if (!taken) {
        col = centreCol;
        row = centreRow;
    }

    const bool mayGoOn = remoteVariant ? !cellIs(around.grid(), 0, 0, CellCode::BlastCentre)
                                       : ticksBetween(placedAt, now) <= fuseMs;
    const bool movesOn = !taken && slideOpen(around.grid(), col + dx, row + dy, standing) && mayGoOn;

    if (movesOn) {
        slideX += timing::SlideSpeed * dx;
        slideY += timing::SlideSpeed * dy;
    } else {
        // Settle into the current cell, never moving back.
        const bool horizontal = isHorizontal(dir);
        double& along = horizontal ? slideX : slideY;
        const double target = horizontal ? cellLeft(col) : cellTop(row);
        const double sign = signOf(dir);
        // With a target of 32 on the way right, 30.5 becomes 32.3 in one step; the next update
        // finds the target passed, puts the bomb on 32 and ends the slide.
        if ((along - target) * sign < 0.0) {
            along += sign * timing::SlideSpeed;
        } else {
            along = target;
            slideDir.reset();
        }
    }

    clearCellLeftBehind(around, -dx, -dy);
    // This replaces whatever code the cell had, an item's or a blast's. A blast the bomb slides
    // into therefore sets it off only if it writes its code again after the last slide step.
    setCell(around.grid(), 0, 0, CellCode::Bomb);
}

void Bomb::clearCellLeftBehind(const BombSurroundings& around, int32_t dx, int32_t dy)
{
    const int32_t c = col + dx;
    const int32_t r = row + dy;
    if (c < 0 || c >= GridColumns || r < 0 || r >= GridRows)
        return;
    // Only the mark this bomb left is wiped: the cell behind may be a pillar or
    // block the bomb never covered (a bomb turned by a kick mid-cell), or the
    // kicker's own new bomb.
    if (!cellIs(around.grid(), dx, dy, CellCode::Bomb) || around.bombs.otherBombAt(c, r, this))
        return;
    setCell(around.grid(), dx, dy, CellCode::Empty);
}

bool Bomb::ownCellHasBlast(const CellGrid& grid) const { return isBlast(grid.codeAt(col, row)); }

bool Bomb::cellIs(const CellGrid& grid, int32_t dx, int32_t dy, CellCode code) const
{
    return grid.codeAt(col + dx, row + dy) == code;
}

void Bomb::setCell(CellGrid& grid, int32_t dx, int32_t dy, CellCode code) { grid.setCode(col + dx, row + dy, code); }

// Pictures are 16 by 16 pixels: frame 2 in row 5 gives the rectangle from (32, 80) to (48, 96).
void Bomb::setSourceRect() { srcRect = SourceRect{16 * frame, 16 * frameRow, 16 * frame + 16, 16 * frameRow + 16}; }

void Bomb::setDrawPos(int32_t dx, int32_t dy)
{
    // A sliding bomb lies between cells, so its pixel position is used and the offsets are
    // ignored.
    if (slideDir != std::nullopt) {
        drawPos = DrawPos{static_cast<float>(slideX), static_cast<float>(slideY)};
        return;
    }
    drawPos = cellToScreen(col + dx, row + dy);
}

void Bomb::drawTicking()
{
    setSourceRect();
    setDrawPos(0, 0);
    if (sprite != nullptr && texture != nullptr)
        sprite->draw(*texture, &srcRect, &drawPos, Untinted);
}

// The slot comes free as the blast starts, not when the record is erased, so the owner's count
// drops while the bomb still burns.
bool Bomb::holdsSlotOf(int32_t playerId) const { return owner == playerId && phase != BombPhase::Blasting; }

bool Bomb::slideOpen(const CellGrid& grid, int32_t c, int32_t r, const PlayerCells& standing)
{
    if (!insideGrid(c, r))
        return false;
    const CellCode code = grid.codeAt(c, r);
    return (code == CellCode::Empty || code == CellCode::Item) && !standing.anyAt(c, r);
}

// Walks on from the current cell for as long as slideOpen agrees; the grid's border ends the loop
// at the latest. The fuse is not considered, so a bomb whose time runs out on the way stops
// earlier than this says.
GridCell Bomb::restingCell(const CellGrid& grid, const PlayerCells& standing) const
{
    GridCell at{col, row};
    if (!slideDir)
        return at;
    const GridStep step = stepOf(*slideDir);
    while (slideOpen(grid, at.col + step.dc, at.row + step.dr, standing)) {
        at.col += step.dc;
        at.row += step.dr;
    }
    return at;
}

void Bomb::hashInto(StateHash& h) const
{
    // The digest depends on the order of the fields, so it must be the same on both machines. The
    // sprite, texture, rectangles and draw positions are left out, as they serve drawing alone.
    h.add(owner, col, row, range, fuseMs, phase, slideDir, finished, placedAt, animStart, now, frame, frameRow,
          armLength, slideX, slideY, slideUninit);
}
