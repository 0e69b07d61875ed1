// What a player does to the field, and what his cell does to him.
#include <algorithm>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "arena/ItemType.h"
#include "core/CellCode.h"
#include "core/FrameSounds.h"
#include "core/Random.h"
#include "core/Timings.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "platform/Clock.h"
#include "platform/SoundEffectId.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerSurroundings.h"

namespace {

void applyItem(Player& p, ItemType type, Random& random)
{
    switch (type) {
    case ItemType::ExtraBomb: p.bombCapacity += 1; break;
    case ItemType::SpeedUp: p.speed = std::min(p.speed + timing::SpeedStep, timing::FastestSpeed); break;
    case ItemType::FireUp: p.blastRange += 1; break;
    case ItemType::PiercingBomb: p.bombKind = BombKind::Piercing; break;
    case ItemType::RemoteBomb: p.bombKind = BombKind::Remote; break;
    case ItemType::Mine: p.bombKind = BombKind::Mine; break;
    case ItemType::Shield: p.hasShield = true; break;
    case ItemType::SpeedDown:
        p.speed -= timing::SpeedStep;
        if (p.speed < timing::SlowestSpeed)
            p.speed = timing::SlowestSpeed;
        break;
    case ItemType::Kick: p.canKick = true; break;
    case ItemType::Surprise: applyItem(p, static_cast<ItemType>(random.below(9)), random); break;
    }
}

}  // namespace

void Player::checkCell(const PlayerSurroundings& around)
{
    CellGrid& grid = around.grid();
    if (cellIs(grid, 0, 0, CellCode::ArmedMine))
        setCell(grid, 0, 0, CellCode::BlastCentre);

    if (isBlast(grid.codeAt(col, row))) {
        if (hasShield) {
            // The shield is spent on this blast and buys the usual blinking grace.
            hasShield = false;
            invincible = true;
            invincibleSince = Clock::tick();
        }
        if (!invincible) {
            dying = true;
            animStart = Clock::tick();
            around.sounds.effect(SoundEffect::PlayerCaught);
        }
    }

    if (cellIs(grid, 0, 0, CellCode::Item))
        pickUpItem(around);

    Ghost* sharer = nullptr;
    for (Ghost& ghost : around.ghosts) {
        if (ghost.col == col && ghost.row == row) {
            sharer = &ghost;
            break;
        }
    }
    slowed = sharer != nullptr;
    if (sharer != nullptr && dying)
        sharer->startVanishing();
}

void Player::pickUpItem(const PlayerSurroundings& around)
{
    for (Item& item : around.arena.items) {
        if (item.col != col || item.row != row || item.burning)
            continue;
        applyItem(*this, item.type, around.random);
        setCell(around.grid(), 0, 0, CellCode::Empty);
        item.takeAway();
        around.sounds.effect(SoundEffect::ItemTaken);
    }
}

void Player::requestBomb(const FieldObjects& bombs, const CellGrid& grid)
{
    // The cell is the one found last frame: the controls run before the players move.
    if (!bombRequested && bombs.bombsOutOf(id) < bombCapacity && cellIs(grid, 0, 0, CellCode::Empty))
        bombRequested = true;
}

void Player::dropBomb(const PlayerSurroundings& around)
{
    if (!bombRequested)
        return;
    // The request saw last frame's cell; since then he may have stepped onto
    // a mine or into a blast, whose code a bomb must not cover.
    if (!cellIs(around.grid(), 0, 0, CellCode::Empty)) {
        bombRequested = false;
        return;
    }
    // A mine does not count against the capacity; only one may lie at a time.
    if (bombKind == BombKind::Mine && !around.bombs.mineLaidBy(id))
        around.bombs.create(around.grid(), BombKind::Mine, id, col, row, blastRange);
    else
        around.bombs.create(around.grid(), bombKind == BombKind::Mine ? BombKind::Normal : bombKind, id, col, row,
                            blastRange);
    around.sounds.effect(SoundEffect::BombDropped);
    bombRequested = false;
}

void Player::kick(const PlayerSurroundings& around, Direction dir)
{
    const int32_t c = col + stepOf(dir).dc;
    const int32_t r = row + stepOf(dir).dr;
    auto push = [&](auto& bombs) {
        for (auto& bomb : bombs) {
            if (bomb.col != c || bomb.row != r)
                continue;
            bomb.kick(dir);
            around.sounds.effect(SoundEffect::BombKicked);
        }
    };
    push(around.bombs.normalBombs);
    push(around.bombs.piercingBombs);
    push(around.bombs.remoteBombs);
    push(around.bombs.fallingBombs);
}
