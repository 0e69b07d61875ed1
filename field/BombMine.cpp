/*
 * Runs a mine, which shows its laying pictures, arms its cell and then waits without a fuse until
 * a blast code appears there.
 */
#include <array>

#include "core/CellCode.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "platform/Clock.h"

void Bomb::updateMine()
{
    now = Clock::tick();
    if (phase == BombPhase::Ticking) {
        // This test must come before animateMine, which would write ArmedMine over the blast code.
        if (ownCellHasBlast()) {
            phase = BombPhase::Detonating;
        } else {
            animateMine();
            drawTicking();
        }
    }
    if (phase == BombPhase::Detonating)
        explode();
    if (phase == BombPhase::Blasting)
        blastStep();
}

void Bomb::animateMine()
{
    const std::size_t band = bandOf(ticksBetween(animStart, now), timing::MineLayingEnds);
    frame = static_cast<int32_t>(band);
    if (band == timing::MineLayingEnds.size())
        setCell(0, 0, CellCode::ArmedMine);
}
