#include "field/FallingBomb.h"

#include "core/StateHash.h"

#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "field/BombSurroundings.h"
#include "platform/Clock.h"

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
    if (sprite != nullptr && texture != nullptr)
        sprite->draw(*texture, &srcRect, &drawPos, Untinted);
    if (fallY >= cellTop(row)) {
        setCell(around.grid(), 0, 0, CellCode::Bomb);
        placedAt = Clock::tick();
        falling = false;
    }
}

void FallingBomb::hashInto(StateHash& h) const
{
    Bomb::hashInto(h);
    h.add(fallY, fallSpeed, falling);
}
