#include "arena/Arena.h"

#include "core/StateHash.h"

#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/Random.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"

namespace {

struct Cell {
    int32_t col;
    int32_t row;
};

// Three cells in each corner where the players start.
constexpr std::array<Cell, 12> cornerCells = {{
    {0, 0},
    {1, 0},
    {0, 1},
    {15, 0},
    {16, 0},
    {16, 1},
    {0, 9},
    {0, 10},
    {1, 10},
    {16, 9},
    {15, 10},
    {16, 10},
}};

// Two blocks shut each corner in, so nobody is boxed in by the random build.
constexpr std::array<Cell, 8> fixedBlockCells = {{
    {2, 0},
    {0, 2},
    {14, 0},
    {16, 2},
    {0, 8},
    {2, 10},
    {16, 8},
    {14, 10},
}};

// Must not exceed the cells left free, or buildStage never ends. The corners reach column 16 and
// row 10, so there are 187 cells; less 40 pillars, 12 corner cells and 8 fixed blocks, 127 remain,
// and 27 of them stay open.
constexpr int RandomBlockCount = 100;

// Counts down each column in turn: with 11 rows, column 2, row 0 is index 22.
std::size_t cellIndex(int32_t col, int32_t row) { return static_cast<std::size_t>(col * GridRows + row); }

// Its place only: the stage is decoded when it is first drawn, after the
// intro, whose pictures are let go then instead of held beside it.
const Texture* stagePicture(int32_t stage, const Texture* current)
{
    switch (stage) {
    case 1: return &renderer.texture(TextureId::Stage1);
    case 2: return &renderer.texture(TextureId::Stage2);
    case 3: return &renderer.texture(TextureId::Stage3);
    case 4: return &renderer.texture(TextureId::Stage4);
    case 5: return &renderer.texture(TextureId::Stage5);
    default: return current;
    }
}

}  // namespace

Arena::Arena()
{
    // A block or an item takes a cell of its own: room enough for any match.
    blocks.reserve(CellCount);
    items.reserve(CellCount);
}

void Arena::clearBlocks() { blocks.clear(); }

void Arena::clearItems() { items.clear(); }

void Arena::setupMatch(Random& random)
{
    clearBlocks();
    clearItems();

    sprite = &renderer.sprite();
    stageTexture = stagePicture(nextStage, stageTexture);

    grid.clear();
    freeForBlock.fill(1);
    for (int32_t col = 1; col < GridColumns; col += 2) {
        for (int32_t row = 1; row < GridRows; row += 2) {
            grid.setCode(col, row, CellCode::Pillar);
            freeForBlock[cellIndex(col, row)] = 0;
        }
    }

    buildStage(random);

    currentStage = nextStage;
    nextStage += 1;
    if (nextStage > stageCount)
        nextStage = 1;
}

void Arena::buildStage(Random& random)
{
    for (const Cell& c : cornerCells)
        freeForBlock[cellIndex(c.col, c.row)] = 0;

    for (const Cell& c : fixedBlockCells) {
        blocks.push_back(Block(grid, stageTexture, c.col, c.row));
        freeForBlock[cellIndex(c.col, c.row)] = 0;
    }

    int placed = 0;
    while (placed < RandomBlockCount) {
        const int32_t col = random.below(GridColumns);
        const int32_t row = random.below(GridRows);
        if (freeForBlock[cellIndex(col, row)] == 0)
            continue;
        blocks.push_back(Block(grid, stageTexture, col, row));
        freeForBlock[cellIndex(col, row)] = 0;
        ++placed;
    }
}

void Arena::drawBackground() const
{
    if (sprite == nullptr || stageTexture == nullptr)
        return;
    // A match state from before the stage changed may name another picture.
    sprite->draw(renderer.picture(*stageTexture), nullptr, nullptr, Untinted);
}

void Arena::breakBlockAt(int32_t col, int32_t row)
{
    for (Block& block : blocks) {
        if (block.col == col && block.row == row)
            block.startBreaking();
    }
}

void Arena::burnItemAt(int32_t col, int32_t row)
{
    for (Item& item : items) {
        if (item.col == col && item.row == row)
            item.startBurning();
    }
}

void Arena::updateBlocksAndItems(Random& random)
{
    for (std::size_t i = 0; i < blocks.size();) {
        blocks[i].update(grid, random, items);
        if (blocks[i].removed)
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    for (std::size_t i = 0; i < items.size();) {
        items[i].update(grid);
        if (items[i].gone)
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// The sprite and picture pointers are left out, since addresses can differ from run to run.
void Arena::hashInto(StateHash& h) const { h.add(blocks, items, nextStage, stageCount, currentStage, freeForBlock); }
