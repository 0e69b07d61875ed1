/*
 * Sets a player up in his corner, runs his frame and draws him. update reads the clock into now
 * once, and the pictures are timed against it. A dying player only plays his death; otherwise he
 * walks, has his cell checked, drops his bomb and gets his walk picture, in that order, and
 * drawing comes last. draw is more than a picture: it also counts the blinking and ends the
 * invincibility, so the match depends on its being called.
 */
#include "players/Player.h"

#include "core/StateHash.h"

#include <cassert>

#include "core/GridGeometry.h"
#include "core/PictureNudges.h"
#include "core/TimeBands.h"
#include "core/Timings.h"
#include "core/TwoDigits.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "players/PlayerSurroundings.h"

namespace {

struct StartCell {
    int32_t col;
    int32_t row;
};

// By id - 1: one corner each.
constexpr std::array<StartCell, 4> startCells = {{
    {0, 0},
    {GridColumns - 1, GridRows - 1},
    {GridColumns - 1, 0},
    {0, GridRows - 1},
}};

StartCell startOf(int32_t id)
{
    assert(id >= 1 && id <= static_cast<int32_t>(startCells.size()) && "player ids are 1 to 4");
    return startCells[static_cast<std::size_t>(id - 1)];
}

constexpr int32_t DeathRow = 4;
constexpr int32_t WinnerRow = 2;

// A step's pictures: stride, stand, stride, stand.
constexpr std::array<int32_t, 4> walkEnds = {170, 340, 510, 680};
constexpr std::array<int32_t, 4> walkFrames = {0, 1, 2, 1};
// Blinking while invincible: drawn every fifth frame, then more and more often.
constexpr std::array<int32_t, 4> invincibleBlinks = {5, 4, 3, 2};

}  // namespace

// Each id has three columns of the sheet: id 2 has 3 to 5 and stands in 4.
Player::Player(int32_t playerId)
    : id(playerId), sprite(&renderer.sprite()), baseFrame(3 * (playerId - 1)), frame(3 * (playerId - 1) + 1)
{
    const StartCell start = startOf(playerId);
    x = cellLeft(start.col);
    y = standTop(start.row);
    updateCell();
    animStart = Clock::tick();
}

void Player::resetForMatch()
{
    // The assignment resets every field, so whatever is to outlast a match must be saved here and
    // put back, as the wins are.
    const int32_t ones = winsOnes;
    const int32_t tens = winsTens;
    *this = Player(id);
    winsOnes = ones;
    winsTens = tens;
}

void Player::addWin() { countOnTwoDigits(winsOnes, winsTens); }

void Player::update(const PlayerSurroundings& around, bool playing)
{
    // Waits for the first frame of play, so that time spent before it uses up none of the
    // protection.
    if (startInvinciblePending && playing) {
        invincible = true;
        invincibleSince = Clock::tick();
        startInvinciblePending = false;
    }
    now = Clock::tick();
    if (dying) {
        animateDeath();
        draw();
        return;
    }
    if (!isWinner && playing) {
        move(around);
        // The cell must follow the walk, so that the check works with where he stands now.
        updateCell();
        checkCell(around);
        dropBomb(around);
        animateWalk();
    }
    // Dying may have been set since the return above; the death picture then replaces the walk
    // picture in this same frame.
    if (dying)
        animateDeath();
    if (isWinner)
        poseAsWinner();
    draw();
}

void Player::animateWalk()
{
    if (!moveLeft && !moveRight && !moveUp && !moveDown) {
        frame = baseFrame + 1;
        return;
    }
    // At 400 ms the band is 2, so id 2 shows 3 + 2 = 5. Past 680 ms the picture stays for one
    // frame and the step starts over.
    const std::size_t band = bandOf(ticksBetween(animStart, now), walkEnds);
    if (band < walkEnds.size())
        frame = baseFrame + walkFrames[band];
    else
        animStart = Clock::tick();
}

void Player::animateDeath()
{
    frameRow = DeathRow;
    // Measured from animStart, which the walk uses too and which is not restarted here: whatever
    // sets dying has to restart it.
    const std::size_t band = bandOf(ticksBetween(animStart, now), timing::DeathEnds);
    if (band < timing::DeathEnds.size()) {
        frame = baseFrame + static_cast<int32_t>(band);
    } else {
        inPlay = false;
    }
}

void Player::setSourceRect()
{
    // Pictures are 16 by 24: frame 4 in row 2 spans 64 to 80 across and 48 to 72 down.
    const int32_t left = 16 * frame;
    const int32_t top = 24 * frameRow;
    srcRect = SourceRect{left, top, left + 16, top + 24};
}

void Player::poseAsWinner()
{
    frameRow = WinnerRow;
    // The winner pictures have one column per player, from 12 for id 1 to 15 for id 4.
    frame = id + 11;
    if (winPosePending) {
        winPoseSince = Clock::tick();
        winPosePending = false;
    }
}

bool Player::winPoseOver() const
{
    // Until the pose has begun, winPoseSince means nothing, hence the pending check. now moves on
    // only in update.
    return isWinner && !winPosePending && ticksBetween(winPoseSince, now) > timing::WinPoseMs;
}

void Player::draw()
{
    setSourceRect();
    drawPos = DrawPos{static_cast<float>(x), static_cast<float>(y)};

    // With 1 he is drawn every frame. In the first blink band it is 5, so he shows when the
    // counter is 5, 10, 15 and so on.
    int32_t divisor = 1;
    if (invincible) {
        blinkCounter += 1;
        const std::size_t band = bandOf(ticksBetween(invincibleSince, now), timing::InvincibleEnds);
        if (band < timing::InvincibleEnds.size())
            divisor = invincibleBlinks[band];
        else
            invincible = false;
    }
    // Eased after an online correction; where the match has him is unchanged.
    const PictureNudge& nudge = pictureNudges[static_cast<std::size_t>(id) % pictureNudges.size()];
    const DrawPos shown{drawPos.x + nudge.dx, drawPos.y + nudge.dy};
    if (blinkCounter % divisor == 0 && sprite != nullptr)
        sprite->draw(renderer.texture(texture), &srcRect, &shown, Untinted);
}

void Player::hashInto(StateHash& h) const
{
    // A new field that affects play must be added here by hand. sprite, drawPos and srcRect are
    // absent: one is a pointer, the others are worked out again at each draw.
    h.add(id, x, y, speed, col, row, bombKind, blastRange, bombCapacity, hasShield, canKick, invincible, winsOnes,
          winsTens, dying, isWinner, inPlay, moveLeft, moveRight, moveUp, moveDown, bombRequested, texture, baseFrame,
          frame, frameRow, animStart, now, freeMoveFrames, snapAfter, kickPush, invincibleSince, blinkCounter,
          winPoseSince, startInvinciblePending, slowed, winPosePending);
}
