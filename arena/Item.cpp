/*
 * Runs one item lying on the field, from its drop to its end. The constructor claims the cell and
 * picks the pictures for the type; update then plays either the idle or the burning animation,
 * checks that the cell still holds an item, and draws. Both animations share animStart and the
 * frame fields. An item ends by setting gone, and Arena erases it after that update.
 */
#include "arena/Item.h"

#include "core/StateHash.h"

#include <cassert>

#include "arena/CellGrid.h"
#include "arena/ItemType.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"

// Repeated entries are the weights: ExtraBomb fills 5 of 23 places, Shield one. Block draws the
// index with a literal 23, so a change of length must be made there too.
const std::array<ItemType, 23> itemDropTable = {
    ItemType::ExtraBomb,  ItemType::ExtraBomb,  ItemType::ExtraBomb, ItemType::ExtraBomb,    ItemType::ExtraBomb,
    ItemType::FireUp,     ItemType::FireUp,     ItemType::FireUp,    ItemType::FireUp,       ItemType::SpeedUp,
    ItemType::SpeedUp,    ItemType::SpeedUp,    ItemType::SpeedUp,   ItemType::PiercingBomb, ItemType::PiercingBomb,
    ItemType::RemoteBomb, ItemType::RemoteBomb, ItemType::Mine,      ItemType::Mine,         ItemType::Shield,
    ItemType::SpeedDown,  ItemType::Kick,       ItemType::Surprise,
};

namespace {

// Where a type's two idle pictures lie, in 16-pixel tiles. Type 4 has {1, 2}: row 1, columns 2 and
// 3. The order must follow the values of ItemType.
struct IdleFrames {
    int32_t row;
    int32_t baseColumn;
};

// Indexed by ItemType.
constexpr std::array<IdleFrames, 10> idleFrames = {{
    {1, 0},
    {2, 0},
    {3, 0},
    {4, 0},
    {1, 2},
    {2, 2},
    {3, 2},
    {4, 2},
    {5, 0},
    {5, 2},
}};

// Two idle pictures in turn; four burning ones, then the item is gone.
constexpr std::array<int32_t, 2> idleEnds = {120, 240};

}  // namespace

Item::Item(CellGrid& grid, int32_t column, int32_t rowIndex, ItemType itemType)
    : col(column), row(rowIndex), type(itemType), sprite(&renderer.sprite()),
      texture(&renderer.texture(TextureId::Item))
{
    const DrawPos pos = cellToScreen(column, rowIndex);
    drawX = pos.x;
    drawY = pos.y;
    const auto index = static_cast<std::size_t>(itemType);
    assert(index < idleFrames.size());
    frameRow = idleFrames[index].row;
    baseColumn = idleFrames[index].baseColumn;
    frameColumn = baseColumn;
    animStart = Clock::tick();
    grid.setCode(column, rowIndex, CellCode::Item);
}

void Item::update(CellGrid& grid)
{
    now = Clock::tick();
    if (burning)
        animateBurn(grid);
    else
        animateIdle();
    // A bomb or a passing blast may have taken the cell over.
    if (grid.codeAt(col, row) != CellCode::Item)
        gone = true;
    draw();
}

void Item::animateIdle()
{
    // 130 ticks in, the band is 1 and the second picture shows. Past the last end only the start
    // is reset, so the old picture stays for one more update.
    const std::size_t band = bandOf(ticksBetween(animStart, now), idleEnds);
    if (band < idleEnds.size())
        frameColumn = baseColumn + static_cast<int32_t>(band);
    else
        animStart = Clock::tick();
}

void Item::animateBurn(CellGrid& grid)
{
    // Burning takes over animStart from the idle animation and moves to row 0, whose pictures
    // serve all types; baseColumn no longer counts. Clearing the flag keeps later updates from
    // starting the burn again.
    if (burnStartPending) {
        frameRow = 0;
        animStart = Clock::tick();
        burnStartPending = false;
    }
    const std::size_t band = bandOf(ticksBetween(animStart, now), timing::ItemBurnEnds);
    if (band < timing::ItemBurnEnds.size()) {
        frameColumn = static_cast<int32_t>(band);
    } else {
        // Only what is still the item's own: a bomb may have slid in, or a piercing arm passed over.
        if (grid.codeAt(col, row) == CellCode::Item)
            grid.setCode(col, row, CellCode::Empty);
        gone = true;
    }
}

void Item::updateSourceRect()
{
    // Column 3 of row 1 gives the rectangle 48, 16 to 64, 32.
    srcRect = SourceRect{16 * frameColumn, 16 * frameRow, 16 * frameColumn + 16, 16 * frameRow + 16};
}

void Item::draw()
{
    updateSourceRect();
    if (sprite == nullptr || texture == nullptr)
        return;
    const DrawPos pos{drawX, drawY};
    sprite->draw(*texture, &srcRect, &pos, Untinted);
}

void Item::hashInto(StateHash& h) const
{
    // The rectangle is left out because draw rebuilds it from frameColumn and frameRow, which are
    // in.
    h.add(col, row, type, burning, gone, drawX, drawY, frameColumn, frameRow, animStart, now, baseColumn,
          burnStartPending);
}
