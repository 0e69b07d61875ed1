#pragma once
#include <cstdint>

#include "field/Bomb.h"

// A hurry bomb: drops from above the field onto its cell, then ticks as a normal bomb.
class FallingBomb : public Bomb {
public:
    FallingBomb(int32_t ownerId, int32_t column, int32_t rowIndex, int32_t blastRange, double speed);

    void update(const PlayerCells& standing);

    double fallY = -16.0;
    double fallSpeed = 0.0;
    bool falling = true;
};
