#pragma once
#include <array>
#include <cassert>
#include <cstddef>

#include "core/CellCode.h"
#include "core/GridGeometry.h"

class StateHash;

// The occupancy map of the field, column-major. Callers keep their
// coordinates inside the field.
class CellGrid {
public:
    CellCode codeAt(int col, int row) const { return cells_[indexOf(col, row)]; }
    void setCode(int col, int row, CellCode code) { cells_[indexOf(col, row)] = code; }
    void clear() { cells_.fill(CellCode::Empty); }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    static std::size_t indexOf(int col, int row)
    {
        assert(insideGrid(col, row) && "cell outside the field");
        return static_cast<std::size_t>(col * GridRows + row);
    }

    std::array<CellCode, CellCount> cells_{};
};
