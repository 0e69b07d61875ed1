#include "arena/Block.h"

#include "app/Random.h"
#include "arena/Arena.h"
#include "arena/CellCode.h"
#include "arena/CellGrid.h"
#include "arena/GridGeometry.h"
#include "arena/Item.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"

namespace {
constexpr int32_t IntactTileX = 320;
}

Block::Block(const Texture* stageTexture, int32_t column, int32_t rowIndex)
    : col(column), row(rowIndex), sprite(&renderer.sprite()), texture(stageTexture)
{
    const DrawPos pos = cellToScreen(column, rowIndex);
    drawX = pos.x;
    drawY = pos.y;
    tileX = IntactTileX;
    cellGrid.setCode(column, rowIndex, CellCode::SoftBlock);
}

void Block::update()
{
    now = Clock::tick();
    if (breaking)
        animateBreak();
    draw();
}

void Block::animateBreak()
{
    if (breakStartPending) {
        breakStart = Clock::tick();
        breakStartPending = false;
    }
    const int32_t d = ticksBetween(breakStart, now);
    if (d < 200) {
        tileX = 336;
        return;
    }
    if (d < 400) {
        tileX = 352;
        return;
    }
    if (d < 600) {
        tileX = 368;
        return;
    }
    if (d < 800) {
        tileX = 384;
        return;
    }
    removed = true;
    // Only what is still the block's own: never a bomb that lies there.
    if (cellGrid.codeAt(col, row) != CellCode::SoftBlock)
        return;
    cellGrid.setCode(col, row, CellCode::Empty);
    if (randomBelow(3) != 0) {
        const ItemType type = itemDropTable[static_cast<std::size_t>(randomBelow(23))];
        arena.items.push_back(Item(col, row, type));
    }
}

void Block::updateSourceRect() { srcRect = SourceRect{tileX, tileY, tileX + 16, tileY + 16}; }

void Block::draw()
{
    updateSourceRect();
    if (sprite == nullptr || texture == nullptr)
        return;
    const DrawPos pos{drawX, drawY};
    sprite->draw(*texture, &srcRect, &pos, Untinted);
}
