/*
 * Keeps the bombs of a match in one list per kind, runs them each frame and answers questions
 * about where they lie and burn. A bomb is handed a const view of this object while it runs, so it
 * can ask about the others but not add or remove any. Falling bombs have a record type and an
 * update call of their own and stay in their list after landing, through fuse and blast.
 */
#include "field/FieldObjects.h"

#include "core/StateHash.h"

#include <cassert>

#include "core/GridGeometry.h"
#include "field/BombSurroundings.h"

namespace {

// Bombs already blasting do not count, but falling ones do while still in the air. The asking bomb
// is told apart by its address, so except must point at the record in the list, not at a copy.
template <typename Record>
bool anyLiesAt(const std::vector<Record>& records, int32_t col, int32_t row, const Bomb* except)
{
    for (const Record& r : records) {
        if (static_cast<const Bomb*>(&r) != except && r.col == col && r.row == row && r.phase != BombPhase::Blasting)
            return true;
    }
    return false;
}

template <typename Record>
bool anyBlastCovers(const std::vector<Record>& records, int32_t col, int32_t row, const Bomb* except)
{
    for (const Record& r : records) {
        if (static_cast<const Bomb*>(&r) != except && r.blastCovers(col, row))
            return true;
    }
    return false;
}

// Runs every record once, in order; a record that finishes is erased at once
// so that the next one moves into its place and is run in this same pass.
template <typename Record, typename Step>
void runInOrder(std::vector<Record>& records, Step step)
{
    // If the second of three records finishes, the third moves to index 1 and runs next. The step
    // must not add to or clear the same list, since it holds a reference into it.
    for (std::size_t i = 0; i < records.size();) {
        step(records[i]);
        if (records[i].finished)
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace

FieldObjects::FieldObjects()
{
    // Every bomb takes a cell of its own, so none of the lists ever needs
    // more room than this in the middle of a match.
    normalBombs.reserve(CellCount);
    piercingBombs.reserve(CellCount);
    remoteBombs.reserve(CellCount);
    mines.reserve(CellCount);
    fallingBombs.reserve(CellCount);
}

// Falling bombs must not be asked for here; they go through createFalling.
std::vector<Bomb>& FieldObjects::bombsOf(BombKind kind)
{
    switch (kind) {
    case BombKind::Piercing: return piercingBombs;
    case BombKind::Remote: return remoteBombs;
    case BombKind::Mine: return mines;
    case BombKind::Normal:
    case BombKind::Falling: break;
    }
    assert(kind == BombKind::Normal && "falling bombs are kept as FallingBomb records");
    return normalBombs;
}

void FieldObjects::create(CellGrid& grid, BombKind kind, int32_t owner, int32_t col, int32_t row, int32_t range)
{
    bombsOf(kind).push_back(Bomb(grid, kind, owner, col, row, range));
}

void FieldObjects::createFalling(CellGrid& grid, int32_t owner, int32_t col, int32_t row, int32_t range,
                                 double fallSpeed)
{
    fallingBombs.push_back(FallingBomb(grid, owner, col, row, range, fallSpeed));
}

// The order of lists and records decides when a chain goes on: a bomb run later sees a fresh blast
// code in this same pass, one run earlier sees it in the next. Changing it changes how a match
// plays out.
void FieldObjects::update(Arena& arena, FrameSounds& sounds, const PlayerCells& standing)
{
    const BombSurroundings around{arena, *this, sounds};
    runInOrder(normalBombs, [&](Bomb& b) { b.updateNormal(around, standing); });
    runInOrder(piercingBombs, [&](Bomb& b) { b.updatePiercing(around, standing); });
    runInOrder(remoteBombs, [&](Bomb& b) { b.updateRemote(around, standing); });
    runInOrder(mines, [&](Bomb& b) { b.updateMine(around); });
}

void FieldObjects::updateFalling(Arena& arena, FrameSounds& sounds, const PlayerCells& standing)
{
    const BombSurroundings around{arena, *this, sounds};
    runInOrder(fallingBombs, [&](FallingBomb& b) { b.update(around, standing); });
}

// Mines and falling bombs are not counted; mineLaidBy answers for the mines. Two ticking normal
// bombs, one remote and one already blasting make 3.
int32_t FieldObjects::bombsOutOf(int32_t playerId) const
{
    int32_t out = 0;
    for (const std::vector<Bomb>* bombs : {&normalBombs, &piercingBombs, &remoteBombs}) {
        for (const Bomb& b : *bombs)
            out += b.holdsSlotOf(playerId) ? 1 : 0;
    }
    return out;
}

bool FieldObjects::mineLaidBy(int32_t playerId) const
{
    for (const Bomb& b : mines) {
        if (b.holdsSlotOf(playerId))
            return true;
    }
    return false;
}

// Clearing keeps the reserved room for the next match. The grid is not touched, so the bombs'
// codes stay in it.
void FieldObjects::reset()
{
    normalBombs.clear();
    piercingBombs.clear();
    remoteBombs.clear();
    mines.clear();
    fallingBombs.clear();
}

bool FieldObjects::otherBombAt(int32_t col, int32_t row, const Bomb* except) const
{
    return anyLiesAt(normalBombs, col, row, except) || anyLiesAt(piercingBombs, col, row, except) ||
           anyLiesAt(remoteBombs, col, row, except) || anyLiesAt(mines, col, row, except) ||
           anyLiesAt(fallingBombs, col, row, except);
}

bool FieldObjects::blastCoversExcept(int32_t col, int32_t row, const Bomb* except) const
{
    return anyBlastCovers(normalBombs, col, row, except) || anyBlastCovers(piercingBombs, col, row, except) ||
           anyBlastCovers(remoteBombs, col, row, except) || anyBlastCovers(mines, col, row, except) ||
           anyBlastCovers(fallingBombs, col, row, except);
}

bool FieldObjects::fallingOnto(int32_t col, int32_t row) const
{
    for (const FallingBomb& b : fallingBombs) {
        // A landed bomb is still in this list, so the flag has to be tested as well as the cell.
        if (b.falling && b.col == col && b.row == row)
            return true;
    }
    return false;
}

// Each list's size goes in before its records, and their order counts too. Falling bombs use their
// own hashInto, which adds the state of the fall.
void FieldObjects::hashInto(StateHash& h) const { h.add(normalBombs, piercingBombs, remoteBombs, mines, fallingBombs); }
