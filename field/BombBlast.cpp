/*
 * Runs a bomb's blast from detonation to the last smoke. explode writes the centre and the four
 * arms into the grid and keeps each arm's reach in armLength; from then on blastStep renews the
 * codes, draws the cells and finally clears them, going by those lengths and never measuring the
 * arms again. The grid codes are what other bombs react to, while blastCovers answers from the
 * lengths alone, so it holds even where a code has been overwritten.
 */
#include <array>

#include "arena/Arena.h"
#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/FrameSounds.h"
#include "core/GridGeometry.h"
#include "core/Random.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/BombSurroundings.h"
#include "field/FieldObjects.h"
#include "platform/Clock.h"
#include "platform/SoundEffectId.h"

void Bomb::explode(const BombSurroundings& around, bool piercing)
{
    setCell(around.grid(), 0, 0, CellCode::BlastCentre);
    for (Direction dir : allDirections)
        spreadArm(around, dir, piercing);
    // The stage of this update is 0 whatever the tick counter reads.
    animStart = Clock::tick();
    now = animStart;
    // Its owner's slot is free from here on.
    phase = BombPhase::Blasting;
    around.sounds.effect(SoundEffect::Explosion);
}

// Without piercing, the cell that stops the arm is hit but not counted: with range 3 and a soft
// block in the third cell, the length is 2 and the block breaks. A piercing arm counts the block's
// cell and goes on, and a pillar stops it. The length is counted up from the zero it had at
// creation, so an arm may be spread only once per bomb.
void Bomb::spreadArm(const BombSurroundings& around, Direction dir, bool piercing)
{
    const GridStep step = stepOf(dir);
    int32_t& length = armLength[indexOf(dir)];
    for (int32_t i = 1; i <= range; ++i) {
        const int32_t dx = step.dc * i;
        const int32_t dy = step.dr * i;
        const int32_t c = col + dx;
        const int32_t r = row + dy;
        if (!insideGrid(c, r))
            return;
        if (piercing) {
            if (cellIs(around.grid(), dx, dy, CellCode::Pillar))
                return;
            length += 1;
            // The hit must come before markBlastCell, which writes over an item's code and would
            // leave hitCell nothing to find.
            hitCell(around, dx, dy);
        } else {
            if (!blastPassable(around.grid(), dx, dy)) {
                hitCell(around, dx, dy);
                return;
            }
            length += 1;
        }
        // The last cell before the border becomes a tip even if the range would reach further.
        const bool atEdge = !insideGrid(c + step.dc, r + step.dr);
        markBlastCell(around.grid(), dx, dy, atEdge);
    }
}

// Bombs and armed mines let the arm through; its code then lies in their cell and sets them off at
// their own update. Items, blocks, pillars and any code not listed stop it.
bool Bomb::blastPassable(const CellGrid& grid, int32_t dx, int32_t dy) const
{
    switch (grid.codeAt(col + dx, row + dy)) {
    case CellCode::Empty:
    case CellCode::Bomb:
    case CellCode::ArmedMine:
    case CellCode::BlastCentre:
    case CellCode::BlastMiddle:
    case CellCode::BlastTip: return true;
    default: return false;
    }
}

void Bomb::markBlastCell(CellGrid& grid, int32_t dx, int32_t dy, bool atEdge)
{
    // A block a piercing arm runs through keeps its cell until it has crumbled.
    if (cellIs(grid, dx, dy, CellCode::BlastCentre) || cellIs(grid, dx, dy, CellCode::SoftBlock))
        return;
    if (atEdge) {
        setCell(grid, dx, dy, CellCode::BlastTip);
        return;
    }
    if (cellIs(grid, dx, dy, CellCode::BlastMiddle))
        return;
    // With range 3, an offset of -3 is the full range and gives a tip, while -2 gives a middle
    // piece. The other offset is 0 and cannot match, as the arm's loop runs only for a range of at
    // least 1.
    const bool fullRange = (dx < 0 ? -dx : dx) == range || (dy < 0 ? -dy : dy) == range;
    setCell(grid, dx, dy, fullRange ? CellCode::BlastTip : CellCode::BlastMiddle);
}

void Bomb::hitCell(const BombSurroundings& around, int32_t dx, int32_t dy)
{
    const int32_t c = col + dx;
    const int32_t r = row + dy;
    if (cellIs(around.grid(), dx, dy, CellCode::SoftBlock))
        around.arena.breakBlockAt(c, r);
    else if (cellIs(around.grid(), dx, dy, CellCode::Item))
        around.arena.burnItemAt(c, r);
}

void Bomb::blastStep(const BombSurroundings& around)
{
    const int32_t elapsed = ticksBetween(animStart, now);
    const std::size_t band = bandOf(elapsed, timing::BlastRowEnds);
    // The stage picks the row: 550 ms is band 1, and 650 ms is band 3, the smoke, which lasts
    // until the blast finishes at 675 ms.
    frameRow = static_cast<int32_t>(band);
    if (elapsed >= timing::BlastMs)
        finished = true;
    // Smoke no longer burns.
    if (band < timing::BlastRowEnds.size())
        refreshBlast(around.grid());

    drawBlastCell(around.grid(), 0, 0, 0);
    // The arm pictures point up; each is turned to point away from the centre.
    for (Direction dir : allDirections) {
        const GridStep step = stepOf(dir);
        for (int32_t i = 1; i <= armLength[indexOf(dir)]; ++i)
            drawBlastCell(around.grid(), step.dc * i, step.dr * i, degreesFromUp(dir));
    }
    // Clearing comes after drawing because drawBlastCell chooses its picture by the codes still in
    // the grid. The finished record is then erased by runInOrder.
    if (finished)
        endBlast(around);
}

void Bomb::endBlast(const BombSurroundings& around)
{
    clearBlastCell(around, 0, 0);
    for (Direction dir : allDirections) {
        const GridStep step = stepOf(dir);
        for (int32_t i = 1; i <= armLength[indexOf(dir)]; ++i)
            clearBlastCell(around, step.dc * i, step.dr * i);
    }
}

void Bomb::clearBlastCell(const BombSurroundings& around, int32_t dx, int32_t dy)
{
    const int32_t c = col + dx;
    const int32_t r = row + dy;
    // A bomb may have come to rest or landed here since the last rewrite.
    if (!isBlast(around.grid().codeAt(c, r)))
        return;
    // Another blast still burning here clears the cell when it ends: it may
    // have written over a bomb that its code sets off.
    if (around.bombs.blastCoversExcept(c, r, this))
        return;
    // The cell a hurry bomb falls onto stays closed until it lands.
    setCell(around.grid(), dx, dy, around.bombs.fallingOnto(c, r) ? CellCode::Bomb : CellCode::Empty);
}

// For a bomb at (5, 3), the cell (7, 3) gives dc 2 and dr 0, so it is covered if the arm to the
// right is at least 2 long. A diagonal cell such as (6, 4) matches no direction and is not
// covered.
bool Bomb::blastCovers(int32_t c, int32_t r) const
{
    if (phase != BombPhase::Blasting)
        return false;
    const int32_t dc = c - col;
    const int32_t dr = r - row;
    if (dc == 0 && dr == 0)
        return true;
    for (Direction dir : allDirections) {
        const GridStep step = stepOf(dir);
        const int32_t along = dc * step.dc + dr * step.dr;
        if (along > 0 && dc == step.dc * along && dr == step.dr * along)
            return along <= armLength[indexOf(dir)];
    }
    return false;
}

// Writing the codes again on each burning update also catches a bomb that has come to rest in an
// arm: its mark is replaced and it goes off. Tips and centres stay as they are, but a tip that was
// overwritten comes back as a middle piece.
void Bomb::refreshBlast(CellGrid& grid)
{
    setCell(grid, 0, 0, CellCode::BlastCentre);
    for (Direction dir : allDirections) {
        const GridStep step = stepOf(dir);
        for (int32_t i = 1; i <= armLength[indexOf(dir)]; ++i) {
            const int32_t dx = step.dc * i;
            const int32_t dy = step.dr * i;
            if (!cellIs(grid, dx, dy, CellCode::BlastCentre) && !cellIs(grid, dx, dy, CellCode::BlastTip) &&
                !cellIs(grid, dx, dy, CellCode::SoftBlock))
                setCell(grid, dx, dy, CellCode::BlastMiddle);
        }
    }
}

void Bomb::drawBlastCell(const CellGrid& grid, int32_t dx, int32_t dy, int32_t angle)
{
    // The picture follows the code now in the cell, which may come from a crossing blast. Column 3
    // serves any other code, such as a soft block under a piercing arm.
    switch (grid.codeAt(col + dx, row + dy)) {
    case CellCode::BlastCentre: frame = 0; break;
    case CellCode::BlastMiddle: frame = 1; break;
    case CellCode::BlastTip: frame = 2; break;
    default: frame = 3; break;
    }
    setSourceRect();
    setDrawPos(dx, dy);
    if (sprite != nullptr && texture != nullptr)
        sprite->drawRotated(*texture, srcRect, drawPos, rotationCentre, static_cast<float>(degToRad(angle)), Untinted);
}
