#pragma once
#include <array>
#include <cstdint>

#include "arena/ItemType.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class CellGrid;
class StateHash;

// What a broken block leaves behind, by a uniform draw of 0..22.
extern const std::array<ItemType, 23> itemDropTable;

// An item lying on the field until it is taken, burnt or covered.
class Item {
public:
    // Takes its cell in the grid.
    Item(CellGrid& grid, int32_t column, int32_t rowIndex, ItemType itemType);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // Gone once something else has taken its cell.
    void update(CellGrid& grid);
    void startBurning() { burning = true; }
    // A player has taken it.
    void takeAway() { gone = true; }
    void animateIdle();
    void animateBurn(CellGrid& grid);
    void draw();
    void updateSourceRect();

    int32_t col = 0;
    int32_t row = 0;
    ItemType type = ItemType::ExtraBomb;
    bool burning = false;
    bool gone = false;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
    float drawX = 0.0f;
    float drawY = 0.0f;
    SourceRect srcRect{};
    int32_t frameColumn = 0;
    int32_t frameRow = 0;
    uint32_t animStart = 0;
    uint32_t now = 0;
    int32_t baseColumn = 0;
    bool burnStartPending = true;
};
