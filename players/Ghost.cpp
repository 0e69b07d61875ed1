/*
 * Moves, animates and draws a ghost with the walking and cell code it inherits from Player. Once
 * Player::checkCell marks it as dying, the vanish animation replaces the walk, even when play has
 * stopped, and ends by clearing inPlay.
 */
#include "players/Ghost.h"
#include "core/FrameSounds.h"

#include "core/StateHash.h"

#include "core/CellCode.h"
#include "core/Timings.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "players/Player.h"

namespace {

// Six pictures of 200 ms; a longer time would start the row 0 pictures again.
constexpr int32_t VanishMs = 1200;
constexpr double RisePerFrame = 0.1;
constexpr uint32_t HalfTransparent = 0x7FFFFFFF;

}  // namespace

Ghost::Ghost(int32_t playerId, double startX, double startY) : Player(playerId)
{
    x = startX;
    y = startY;
    speed = timing::GhostSpeed;
    // Needs x and y set first: the base constructor placed him in the start corner.
    updateCell();
    inPlay = true;
    dying = false;
    frame = baseFrame + 1;
    frameRow = 0;
    animStart = Clock::tick();
    moveLeft = moveRight = moveUp = moveDown = false;
    vanishSoundPending = true;
}

void Ghost::update(bool playing)
{
    now = Clock::tick();
    if (dying)
        animateVanish();
    else if (playing) {
        move();
        updateCell();
        animateWalk();
    }
    draw();
}

// Items and slowdowns never change a ghost's pace.
void Ghost::move() { walk(speed, Passage::Ghost); }

bool Ghost::canPass(int32_t dc, int32_t dr) const { return !cellIs(dc, dr, CellCode::Pillar); }

void Ghost::animateVanish()
{
    // Whoever sets dying leaves animStart on the walk's clock, so the first vanishing frame
    // restarts it, once.
    if (vanishSoundPending) {
        animStart = Clock::tick();
        vanishSoundPending = false;
        frameSounds.effect(SoundEffect::GhostVanishes);
    }
    const int32_t e = ticksBetween(animStart, now);
    if (e >= VanishMs) {
        inPlay = false;
        return;
    }
    // Columns 14, 13, 12 of row 1, then of row 0, 200 ms each.
    const int32_t band = e / 200;
    frame = 14 - band % 3;
    frameRow = band < 3 ? 1 : 0;
    // Only the picture rises; col and row stay, as update skips updateCell while he is dying.
    y -= RisePerFrame;
}

void Ghost::draw()
{
    setSourceRect();
    drawPos = DrawPos{static_cast<float>(x), static_cast<float>(y)};
    if (sprite != nullptr)
        sprite->draw(renderer.texture(texture), &srcRect, &drawPos, dying ? Untinted : HalfTransparent);
}

void Ghost::hashInto(StateHash& h) const
{
    Player::hashInto(h);
    h.add(vanishSoundPending);
}
