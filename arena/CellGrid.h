#pragma once
#include <array>
#include <cstddef>

#include "arena/CellCode.h"
#include "arena/GridGeometry.h"

// The occupancy map of the field, column-major. Callers keep their
// coordinates inside the field; nothing is checked here.
class CellGrid {
public:
    CellCode codeAt(int col, int row) const { return cells_[static_cast<std::size_t>(col * GridRows + row)]; }
    void setCode(int col, int row, CellCode code) { cells_[static_cast<std::size_t>(col * GridRows + row)] = code; }
    void clear() { cells_.fill(CellCode::Empty); }

private:
    std::array<CellCode, CellCount> cells_{};
};

extern CellGrid cellGrid;
