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
