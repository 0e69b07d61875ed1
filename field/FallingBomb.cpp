#include "field/FallingBomb.h"

#include "platform/Clock.h"

FallingBomb::FallingBomb(int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange, double speed)
    : Bomb(BombKind::Falling, ownerId, column, rowIndex, blastRange), fallSpeed(speed)
{
}

void FallingBomb::update()
{
    now = Clock::tick();
    drawTicking();
}
