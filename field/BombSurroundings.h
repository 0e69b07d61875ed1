#pragma once

#include "arena/Arena.h"
#include "arena/CellGrid.h"

class FieldObjects;
class FrameSounds;

// What a bomb acts on in a frame: the field's cells, blocks and items, the
// other bombs (which it only asks), and the frame's sounds.
struct BombSurroundings {
    Arena& arena;
    const FieldObjects& bombs;
    FrameSounds& sounds;

    CellGrid& grid() const { return arena.grid; }
};
