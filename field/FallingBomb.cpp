#include "field/FallingBomb.h"

#include <algorithm>

#include "core/StateHash.h"

#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "field/BombSurroundings.h"
#include "platform/Clock.h"

namespace {

// The shadow on the landing cell, in img/boomdan.png: four sizes side by
// side, smallest first, drawn half see-through so the floor shows.
constexpr int32_t ShadowRow = 128;
constexpr int32_t ShadowSizes = 4;
constexpr uint32_t ShadowColour = 0x80FFFFFFu;
constexpr double FallStartY = -16.0;

}  // namespace

FallingBomb::FallingBomb(CellGrid& grid, int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange,
                         double speed)
    : Bomb(grid, BombKind::Falling, ownerId, column, rowIndex, blastRange), fallSpeed(speed)
{}

void FallingBomb::update(const BombSurroundings& around, const PlayerCells& standing)
{
    if (!falling) {
        updateNormal(around, standing);
        return;
    }
    // Nothing but the fall: the fuse waits, blasts and kicks wait for the landing.
    fallY += fallSpeed;
    frame = 0;
    setSourceRect();
    drawPos = DrawPos{static_cast<float>(cellLeft(col)), static_cast<float>(fallY)};
    if (sprite != nullptr && texture != nullptr) {
        drawShadow();
        sprite->draw(*texture, &srcRect, &drawPos, Untinted);
    }
    if (fallY >= cellTop(row)) {
        setCell(around.grid(), 0, 0, CellCode::Bomb);
        placedAt = Clock::tick();
        falling = false;
    }
}

void FallingBomb::drawShadow() const
{
    // Everybody sees where it will land: the shadow grows as it comes down.
    const double fallen = (fallY - FallStartY) / (cellTop(row) - FallStartY);
    const int32_t size = std::clamp(static_cast<int32_t>(fallen * ShadowSizes), 0, ShadowSizes - 1);
    const SourceRect shadow{16 * size, ShadowRow, 16 * size + 16, ShadowRow + 16};
    const DrawPos at = cellToScreen(col, row);
    sprite->draw(*texture, &shadow, &at, ShadowColour);
}

void FallingBomb::hashInto(StateHash& h) const
{
    Bomb::hashInto(h);
    h.add(fallY, fallSpeed, falling);
}
