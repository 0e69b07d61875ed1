#include "arena/CellCode.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "platform/Clock.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

void Bomb::updateMine()
{
    now = Clock::tick();
    if (phase == BombPhase::Ticking) {
        if (ownCellHasBlast()) {
            phase = BombPhase::Detonating;
        } else {
            animateMine();
            drawTicking();
        }
    }
    if (phase == BombPhase::Detonating) {
        explode();
        // Frees the owner to lay his next mine.
        for (Player& player : playerRoster.players) {
            if (player.id == owner)
                player.mineOut = false;
        }
    }
    if (phase == BombPhase::Blasting)
        blastStep();
}

void Bomb::animateMine()
{
    const int32_t elapsed = ticksBetween(animStart, now);
    if (elapsed < 700) {
        frame = 0;
    } else if (elapsed < 1400) {
        frame = 1;
    } else if (elapsed < 2100) {
        frame = 2;
    } else {
        frame = 3;
        setCell(0, 0, CellCode::ArmedMine);
    }
}
