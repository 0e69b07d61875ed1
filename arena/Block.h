#pragma once
#include <cstdint>
#include <vector>

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class CellGrid;
class Item;
class Random;
class StateHash;

// A soft block: stands until a blast breaks it, then crumbles over 800 ms.
class Block {
public:
    // Takes its cell in the grid.
    Block(CellGrid& grid, const Texture* stageTexture, int32_t column, int32_t rowIndex);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // Once crumbled it frees its cell and may leave an item there.
    void update(CellGrid& grid, Random& random, std::vector<Item>& items);
    void startBreaking() { breaking = true; }
    void animateBreak(CellGrid& grid, Random& random, std::vector<Item>& items);
    void draw();
    void updateSourceRect();

    int32_t col = 0;
    int32_t row = 0;
    bool breaking = false;
    bool removed = false;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
    float drawX = 0.0f;
    float drawY = 0.0f;
    SourceRect srcRect{};
    int32_t tileX = 320;
    int32_t tileY = 0;
    uint32_t breakStart = 0;
    uint32_t now = 0;
    bool breakStartPending = true;
};
