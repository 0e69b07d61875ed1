#pragma once
#include <cstdint>

#include "field/Bomb.h"

class CellGrid;
class StateHash;
struct BombSurroundings;

// A hurry bomb: drops from above the field onto its cell, then ticks as a normal bomb.
class FallingBomb : public Bomb {
public:
    FallingBomb(CellGrid& grid, int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange, double speed);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    void update(const BombSurroundings& around, const PlayerCells& standing);

    double fallY = -16.0;
    double fallSpeed = 0.0;
    bool falling = true;

private:
    void drawShadow() const;
};
