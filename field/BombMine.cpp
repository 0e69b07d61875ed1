#include <array>

#include "app/TimeBands.h"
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

namespace {
// Three pictures while it is laid, then the fourth once it is armed.
constexpr std::array<int32_t, 3> layingEnds = {700, 1400, 2100};
}  // namespace

void Bomb::animateMine()
{
    const std::size_t band = bandOf(ticksBetween(animStart, now), layingEnds);
    frame = static_cast<int32_t>(band);
    if (band == layingEnds.size())
        setCell(0, 0, CellCode::ArmedMine);
}
