#pragma once
#include <cstdint>

// What occupies a cell of the field.
enum class CellCode : int32_t {
    Empty = 0,
    Pillar = 1,
    SoftBlock = 2,
    Bomb = 3,
    ArmedMine = 4,
    BlastCentre = 5,
    BlastMiddle = 6,
    BlastTip = 7,
    Item = 8,
};

// A blast lies in the cell: whatever stands there is caught or set off.
constexpr bool isBlast(CellCode code)
{
    return code == CellCode::BlastCentre || code == CellCode::BlastMiddle || code == CellCode::BlastTip;
}
