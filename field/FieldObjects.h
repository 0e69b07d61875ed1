#pragma once
#include <cstdint>
#include <vector>

#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FallingBomb.h"

class Arena;
class CellGrid;
class FrameSounds;
class StateHash;

// Every bomb on the field, one sequence per kind, each in order of creation.
class FieldObjects {
public:
    FieldObjects();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // Any kind but a falling bomb, which comes only from the sky.
    void create(CellGrid& grid, BombKind kind, int32_t owner, int32_t col, int32_t row, int32_t range);
    void createFalling(CellGrid& grid, int32_t owner, int32_t col, int32_t row, int32_t range, double fallSpeed);
    // One frame of every bomb but the falling ones, which run after the blocks.
    void update(Arena& arena, FrameSounds& sounds, const PlayerCells& standing);
    void updateFalling(Arena& arena, FrameSounds& sounds, const PlayerCells& standing);
    void reset();
    // A bomb other than `except` that still lies in the cell (not yet blasting).
    bool otherBombAt(int32_t col, int32_t row, const Bomb* except) const;
    // A blast other than `except`'s covers the cell.
    bool blastCoversExcept(int32_t col, int32_t row, const Bomb* except) const;
    // A hurry bomb is still on its way down onto the cell.
    bool fallingOnto(int32_t col, int32_t row) const;
    // A player's bombs that still hold a slot of his capacity.
    int32_t bombsOutOf(int32_t playerId) const;
    // A player's mine still lies on the field (only one may).
    bool mineLaidBy(int32_t playerId) const;
    // The sequence of a kind laid by players.
    std::vector<Bomb>& bombsOf(BombKind kind);

    std::vector<Bomb> normalBombs;
    std::vector<Bomb> piercingBombs;
    std::vector<Bomb> remoteBombs;
    std::vector<Bomb> mines;
    std::vector<FallingBomb> fallingBombs;
};
