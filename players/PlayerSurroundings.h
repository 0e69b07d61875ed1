#pragma once
#include <vector>

#include "arena/Arena.h"
#include "arena/CellGrid.h"

class FieldObjects;
class FrameSounds;
class Ghost;
class Random;

// What a player or a ghost acts on in a frame: the field, its bombs, the
// ghosts who may share his cell, the match's dice and the frame's sounds.
struct PlayerSurroundings {
    Arena& arena;
    FieldObjects& bombs;
    std::vector<Ghost>& ghosts;
    Random& random;
    FrameSounds& sounds;

    CellGrid& grid() const { return arena.grid; }
};
