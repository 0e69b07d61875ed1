#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "core/GridGeometry.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class Random;
class StateHash;

// The field of the running match: stage picture, pillars, soft blocks and items.
class Arena {
public:
    Arena();
    // Every field that plays a part in the match's future, for its digest,
    // but the grid, which the match's digest takes first.
    void hashInto(StateHash& h) const;

    void setupMatch(Random& random);
    void buildStage(Random& random);
    void clearBlocks();
    void clearItems();
    void drawBackground() const;
    void updateBlocksAndItems(Random& random);
    // A blast has reached the cell: the block there starts to crumble, the item to burn.
    void breakBlockAt(int32_t col, int32_t row);
    void burnItemAt(int32_t col, int32_t row);

    // What lies in every cell; the bombs and the players write it too.
    CellGrid grid;
    std::vector<Block> blocks;
    std::vector<Item> items;
    SpriteBatch* sprite = nullptr;
    const Texture* stageTexture = nullptr;
    int32_t nextStage = 1;
    int32_t stageCount = 5;
    int32_t currentStage = 0;
    std::array<uint8_t, CellCount> freeForBlock{};
};
