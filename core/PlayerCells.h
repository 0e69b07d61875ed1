#pragma once
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

#include "core/GridGeometry.h"

// The cells where players in play stand, as the field must know them: a
// sliding bomb stops short of them. Made afresh by whoever holds the players.
class PlayerCells {
public:
    static constexpr std::size_t Capacity = 4;

    void add(GridCell cell)
    {
        assert(count_ < Capacity && "more players than the game has");
        cells_[count_++] = cell;
    }
    bool anyAt(int32_t col, int32_t row) const
    {
        for (std::size_t i = 0; i < count_; ++i) {
            if (cells_[i].col == col && cells_[i].row == row)
                return true;
        }
        return false;
    }

private:
    std::array<GridCell, Capacity> cells_{};
    std::size_t count_ = 0;
};
