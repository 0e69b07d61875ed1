/*
 * Runs one soft block from standing to gone. The constructor claims the block's grid cell; from
 * then on Arena calls update, which draws the block and, once startBreaking has set the flag,
 * steps the crumbling first. At the end the block marks itself removed, frees its cell and may
 * append an item, and Arena erases it after update returns.
 */
#include "arena/Block.h"

#include "core/StateHash.h"

#include <array>
#include <cassert>

#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/Random.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"

namespace {
// Block pictures are cut from the stage texture itself, so they change with the stage.
constexpr int32_t IntactTileX = 320;
// Four crumbling pictures, a fifth of a second each, then the block is gone.
constexpr std::array<int32_t, 4> crumbleTileX = {336, 352, 368, 384};
}  // namespace

Block::Block(CellGrid& grid, const Texture* stageTexture, int32_t column, int32_t rowIndex)
    : col(column), row(rowIndex), sprite(&renderer.sprite()), texture(stageTexture)
{
    const DrawPos pos = cellToScreen(column, rowIndex);
    drawX = pos.x;
    drawY = pos.y;
    tileX = IntactTileX;
    assert(grid.codeAt(column, rowIndex) != CellCode::SoftBlock && "one block per cell");
    grid.setCode(column, rowIndex, CellCode::SoftBlock);
}

void Block::update(CellGrid& grid, Random& random, std::vector<Item>& items)
{
    now = Clock::tick();
    if (breaking)
        animateBreak(grid, random, items);
    draw();
}

void Block::animateBreak(CellGrid& grid, Random& random, std::vector<Item>& items)
{
    // The start is taken on the first update after the hit, and only once, so a second blast
    // cannot restart the crumbling.
    if (breakStartPending) {
        breakStart = Clock::tick();
        breakStartPending = false;
    }
    // At 450 ms the band is 2, which shows the picture at x 368.
    const std::size_t band = bandOf(ticksBetween(breakStart, now), timing::BlockCrumbleEnds);
    if (band < timing::BlockCrumbleEnds.size()) {
        tileX = crumbleTileX[band];
        return;
    }
    removed = true;
    // Only what is still the block's own: never a bomb that lies there.
    if (grid.codeAt(col, row) != CellCode::SoftBlock)
        return;
    // Must come before the drop, because Item's constructor writes its own code into this cell.
    grid.setCode(col, row, CellCode::Empty);
    // Two times in three an item is left. The second draw happens only then, so a change here
    // shifts the random sequence for everything after.
    if (random.below(3) != 0) {
        const ItemType type = itemDropTable[static_cast<std::size_t>(random.below(23))];
        items.push_back(Item(grid, col, row, type));
    }
}

void Block::updateSourceRect() { srcRect = SourceRect{tileX, tileY, tileX + 16, tileY + 16}; }

void Block::draw()
{
    updateSourceRect();
    if (sprite == nullptr || texture == nullptr)
        return;
    const DrawPos pos{drawX, drawY};
    sprite->draw(renderer.picture(*texture), &srcRect, &pos, Untinted);
}

void Block::hashInto(StateHash& h) const
{
    h.add(col, row, breaking, removed, drawX, drawY, tileX, tileY, breakStart, now, breakStartPending);
}
