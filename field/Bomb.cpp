#include "field/Bomb.h"

#include "app/ProgramObjects.h"
#include "platform/Clock.h"

namespace {

int32_t tickingRow(BombKind kind)
{
    switch (kind) {
    case BombKind::Piercing: return 5;
    case BombKind::Remote: return 6;
    case BombKind::Mine: return 7;
    default: return 4;
    }
}

}  // namespace

Bomb::Bomb(BombKind kind, int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange)
    : owner(ownerId), col(column), row(rowIndex), range(blastRange), sprite(&renderer.sprite()),
      texture(&renderer.texture(TextureId::Dan)), frameRow(tickingRow(kind))
{
    // A falling bomb's fuse starts when it lands.
    placedAt = kind == BombKind::Falling ? 0 : Clock::tick();
    animStart = Clock::tick();
    cellGrid.setCode(column, rowIndex, CellCode::Bomb);
}

void Bomb::updateNormal()
{
    now = Clock::tick();
    drawTicking();
}

void Bomb::updatePiercing()
{
    now = Clock::tick();
    drawTicking();
}

void Bomb::updateRemote()
{
    now = Clock::tick();
    drawTicking();
}

void Bomb::updateMine()
{
    now = Clock::tick();
    drawTicking();
}

bool Bomb::cellIs(int32_t dx, int32_t dy, CellCode code) const { return cellGrid.codeAt(col + dx, row + dy) == code; }

void Bomb::setCell(int32_t dx, int32_t dy, CellCode code) const { cellGrid.setCode(col + dx, row + dy, code); }

void Bomb::setSourceRect() { srcRect = SourceRect{16 * frame, 16 * frameRow, 16 * frame + 16, 16 * frameRow + 16}; }

void Bomb::setDrawPos(int32_t dx, int32_t dy)
{
    if (slideDir != SlideDir::None) {
        drawPos = DrawPos{static_cast<float>(slideX), static_cast<float>(slideY)};
        return;
    }
    drawPos = DrawPos{static_cast<float>(16 * (col + dx) + 24), static_cast<float>(16 * (row + dy) + 48)};
}

void Bomb::drawTicking()
{
    setSourceRect();
    setDrawPos(0, 0);
    if (sprite != nullptr && texture != nullptr)
        sprite->draw(*texture, &srcRect, &drawPos, 0xFFFFFFFF);
}

void Bomb::releaseOwnerSlot() const
{
    for (Player& player : playerRoster.players) {
        if (player.id != owner)
            continue;
        player.bombsOnField -= 1;
        if (player.bombsOnField < 0)
            player.bombsOnField = 0;
    }
}

bool Bomb::noPlayerAt(int32_t dx, int32_t dy) const
{
    for (const Player& player : playerRoster.players) {
        if (player.col == col + dx && player.row == row + dy)
            return false;
    }
    return true;
}
