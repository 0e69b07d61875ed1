/*
 * Copies the live field into a flat snapshot for a computer player. capture refills the whole
 * picture in place from the arena, the bomb lists and the roster, with one clock reading behind
 * the bombs' ages and the time left of the invincibility. Bombs of all five kinds go through seen,
 * players and ghosts through figureOf. player and look then answer from the snapshot alone, so
 * what they say is as old as the last capture.
 */
#include "players/CpuView.h"

#include <algorithm>
#include <cmath>

#include "arena/Arena.h"
#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/PlayerCells.h"
#include "core/Timings.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FallingBomb.h"
#include "field/FieldObjects.h"
#include "platform/Clock.h"
#include "players/CpuSight.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

CpuView::SeenBomb seen(const CellGrid& grid, const Bomb& bomb, BombKind kind, uint32_t now, const PlayerCells& standing)
{
    CpuView::SeenBomb b;
    // A kicked bomb is feared where it will come to rest.
    const GridCell rest = bomb.restingCell(grid, standing);
    b.col = rest.col;
    b.row = rest.row;
    b.range = bomb.range;
    b.owner = bomb.owner;
    b.kind = kind;
    b.ageMs = ticksBetween(bomb.placedAt, now);
    if (bomb.phase == BombPhase::Blasting) {
        b.blasting = true;
        // A blast burns where the bomb went off, so its own cell replaces the resting cell filled
        // in above. The early return leaves fuseLeftMs at Never.
        b.col = bomb.col;
        b.row = bomb.row;
        b.armLength = bomb.armLength;
        b.blastLeftMs = timing::BlastMs - ticksBetween(bomb.animStart, now);
        return b;
    }
    // Remote bombs and mines have no fuse and keep Never. A fused bomb 20 ms past FuseMs that is
    // not blasting yet shows 0, not -20.
    const bool fused = kind == BombKind::Normal || kind == BombKind::Piercing || kind == BombKind::Falling;
    if (fused)
        b.fuseLeftMs = std::max(timing::FuseMs - b.ageMs, 0);
    b.armed = kind == BombKind::Mine && grid.codeAt(bomb.col, bomb.row) == CellCode::ArmedMine;
    return b;
}

CpuView::Figure figureOf(const Player& p, bool alive)
{
    CpuView::Figure f;
    f.id = p.id;
    f.col = p.col;
    f.row = p.row;
    f.x = p.x;
    f.y = p.y;
    f.alive = alive;
    return f;
}

}  // namespace

CpuView::CpuView()
{
    // One more bomb than cells: the what-if of a drop adds one.
    bombs.reserve(CellCount + 1);
    players.reserve(PlayerCells::Capacity);
    ghosts.reserve(PlayerCells::Capacity);
}

void CpuView::capture(const CpuSight& sight, int32_t ownId, int32_t msPerFrame)
{
    const uint32_t now = Clock::tick();
    const CellGrid& grid = sight.arena.grid;
    selfId = ownId;
    for (int32_t cell = 0; cell < CellCount; ++cell)
        codes[static_cast<std::size_t>(cell)] = grid.codeAt(CpuView::columnOf(cell), CpuView::rowOf(cell));
    // The loop below only sets flags, so last time's have to be cleared first; the same goes for
    // item.
    breaking.fill(false);
    for (const Block& block : sight.arena.blocks)
        if (block.breaking)
            breaking[static_cast<std::size_t>(CpuView::cellAt(block.col, block.row))] = true;
    item.fill(0);
    for (const Item& it : sight.arena.items)
        if (!it.burning && !it.gone)
            item[static_cast<std::size_t>(CpuView::cellAt(it.col, it.row))] = static_cast<int8_t>(
                static_cast<int>(it.type) + 1);

    bombs.clear();
    const PlayerCells standing = sight.roster.cellsInPlay();
    const std::pair<const std::vector<Bomb>*, BombKind> kinds[] = {
        {&sight.bombs.normalBombs, BombKind::Normal},
        {&sight.bombs.piercingBombs, BombKind::Piercing},
        {&sight.bombs.remoteBombs, BombKind::Remote},
        {&sight.bombs.mines, BombKind::Mine},
    };
    for (const auto& [list, kind] : kinds)
        for (const Bomb& bomb : *list)
            bombs.push_back(seen(grid, bomb, kind, now, standing));
    for (const FallingBomb& bomb : sight.bombs.fallingBombs) {
        SeenBomb b = seen(grid, bomb, BombKind::Falling, now, standing);
        if (bomb.falling) {
            // The fuse starts on landing; the fall itself is in plain sight.
            const double frames = std::ceil((cellTop(bomb.row) - bomb.fallY) / std::max(bomb.fallSpeed, 0.1));
            // Distance left over speed, rounded up to whole frames: 45 pixels at 2 a frame give 23
            // frames, at 16 ms a frame 368 ms on top of FuseMs. The floor of 0.1 keeps a bomb
            // without speed from dividing by zero, and a bomb already below its cell's top counts
            // as 0 frames.
            b.fuseLeftMs = timing::FuseMs + static_cast<int32_t>(std::max(frames, 0.0)) * msPerFrame;
            b.ageMs = 0;
            b.inAir = true;
        }
        bombs.push_back(b);
    }

    players.clear();
    for (const Player& p : sight.roster.players) {
        // Players who are out stay in the list with alive false, and so does the winner.
        players.push_back(figureOf(p, p.inPlay && !p.dying && !p.isWinner));
        players.back().wins = p.winsTens * 10 + p.winsOnes;
        if (p.id == ownId) {
            self.speed = p.speed;
            self.slowed = p.slowed;
            self.blastRange = p.blastRange;
            self.bombsOnField = sight.bombs.bombsOutOf(p.id);
            self.bombCapacity = p.bombCapacity;
            self.bombKind = p.bombKind;
            self.mineOut = sight.bombs.mineLaidBy(p.id);
            self.canKick = p.canKick;
            self.hasShield = p.hasShield;
            // Player::draw is what drops the invincible flag, so it can still be set when the time
            // is up; hence the floor of 0.
            self.invincibleLeftMs = p.invincible
                                        ? std::max(timing::InvincibleEnds.back() - ticksBetween(p.invincibleSince, now),
                                                   0)
                                        : 0;
        }
    }
    ghosts.clear();
    // Ghosts carry their player's id and count as alive until they start to vanish. Their wins
    // stay 0.
    for (const Ghost& g : sight.roster.ghosts)
        ghosts.push_back(figureOf(g, !g.dying));
}

// The pointer leads into players, which the next capture refills, so it must not be kept beyond
// that. Ghosts are not searched.
const CpuView::Figure* CpuView::player(int32_t id) const
{
    for (const Figure& f : players)
        if (f.id == id)
            return &f;
    return nullptr;
}

uint32_t CpuView::look() const
{
    // An FNV-1a style hash, fed whole numbers instead of bytes. Ages and fuses stay out, so a bomb
    // that merely ticks leaves it unchanged, while one whose resting cell moves changes what is
    // mixed in. Items count by cell, not by type.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) { h = (h ^ v) * 16777619u; };
    for (const SeenBomb& b : bombs)
        mix(static_cast<uint32_t>(cellAt(b.col, b.row) * 8 + static_cast<int32_t>(b.kind) * 2 + (b.blasting ? 1 : 0)));
    for (std::size_t c = 0; c < item.size(); ++c)
        if (item[c] != 0)
            mix(static_cast<uint32_t>(c));
    return h;
}
