/*
 * Lays and arms a mine, which has no fuse and detonates once a blast code stands in its own cell.
 */
#include <array>

#include "core/CellCode.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/BombSurroundings.h"
#include "platform/Clock.h"

void Bomb::updateMine(const BombSurroundings& around)
{
    now = Clock::tick();
    if (phase == BombPhase::Ticking) {
        // This check comes before animateMine, which would otherwise write ArmedMine over the
        // blast code and lose it.
        if (ownCellHasBlast(around.grid())) {
            phase = BombPhase::Detonating;
        } else {
            animateMine(around);
            drawTicking();
        }
    }
    if (phase == BombPhase::Detonating)
        explode(around);
    if (phase == BombPhase::Blasting)
        blastStep(around);
}

void Bomb::animateMine(const BombSurroundings& around)
{
    const std::size_t band = bandOf(ticksBetween(animStart, now), timing::MineLayingEnds);
    // At 1500 ms the band and picture are 2; from 2100 ms on both are 3 and the mine is armed.
    frame = static_cast<int32_t>(band);
    if (band == timing::MineLayingEnds.size())
        setCell(around.grid(), 0, 0, CellCode::ArmedMine);
}
