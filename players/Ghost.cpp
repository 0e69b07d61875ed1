/*
 * Walks a ghost by the walking code he shares with living players and, once dying is set, lets him
 * rise and fade out over 1200 ms. update reads the clock into now first, because the animations
 * measure against it, then vanishes or walks, and draws in either case. When the vanishing is
 * over, inPlay turns false.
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
#include "players/PlayerSurroundings.h"

namespace {

constexpr int32_t VanishMs = 1200;
constexpr double RisePerFrame = 0.1;
constexpr uint32_t HalfTransparent = 0x7FFFFFFF;

}  // namespace

Ghost::Ghost(int32_t playerId, double startX, double startY) : Player(playerId)
{
    x = startX;
    y = startY;
    speed = timing::GhostSpeed;
    // The Player constructor worked out the cell of the start corner, so it has to be done again
    // for the place given here.
    updateCell();
    inPlay = true;
    dying = false;
    frame = baseFrame + 1;
    frameRow = 0;
    animStart = Clock::tick();
    moveLeft = moveRight = moveUp = moveDown = false;
    vanishSoundPending = true;
}

void Ghost::update(const PlayerSurroundings& around, bool playing)
{
    now = Clock::tick();
    if (dying)
        animateVanish(around.sounds);
    else if (playing) {
        move(around);
        updateCell();
        animateWalk();
    }
    draw();
}

// Items and slowdowns never change a ghost's pace.
void Ghost::move(const PlayerSurroundings& around) { walk(around, speed, Passage::Ghost); }

void Ghost::animateVanish(FrameSounds& sounds)
{
    // startVanishing only sets dying; the first frame after it starts the clock and the sound
    // here, once.
    if (vanishSoundPending) {
        animStart = Clock::tick();
        vanishSoundPending = false;
        sounds.effect(SoundEffect::GhostVanishes);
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
