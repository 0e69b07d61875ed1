#include <array>

#include "app/Random.h"
#include "arena/Arena.h"
#include "arena/Block.h"
#include "arena/CellCode.h"
#include "arena/CellGrid.h"
#include "arena/GridGeometry.h"
#include "arena/Item.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "platform/Clock.h"
#include "platform/SoundBank.h"
#include "platform/SoundEffectId.h"

namespace {

struct Arm {
    int32_t stepX;
    int32_t stepY;
    // The arm images have their tip pointing up; each arm is turned so that
    // its tip points away from the centre (clockwise on screen).
    int32_t angle;
};

// In armLength order: left, right, up, down.
constexpr std::array<Arm, 4> arms = {{
    {-1, 0, 270},
    {1, 0, 90},
    {0, -1, 0},
    {0, 1, 180},
}};

}  // namespace

void Bomb::explode()
{
    setCell(0, 0, CellCode::BlastCentre);
    for (std::size_t a = 0; a < arms.size(); ++a)
        spreadArm(a, arms[a].stepX, arms[a].stepY, false);
    // The stage of this update is 0 whatever the tick counter reads.
    animStart = Clock::tick();
    now = animStart;
    phase = BombPhase::Blasting;
    releaseOwnerSlot();
    soundBank.play(SoundEffect::Explosion);
}

void Bomb::explodePiercing()
{
    setCell(0, 0, CellCode::BlastCentre);
    for (std::size_t a = 0; a < arms.size(); ++a)
        spreadArm(a, arms[a].stepX, arms[a].stepY, true);
    animStart = Clock::tick();
    now = animStart;
    phase = BombPhase::Blasting;
    releaseOwnerSlot();
    soundBank.play(SoundEffect::Explosion);
}

void Bomb::spreadArm(std::size_t arm, int32_t stepX, int32_t stepY, bool piercing)
{
    for (int32_t i = 1; i <= range; ++i) {
        const int32_t dx = stepX * i;
        const int32_t dy = stepY * i;
        const int32_t c = col + dx;
        const int32_t r = row + dy;
        if (!insideGrid(c, r))
            return;
        if (piercing) {
            if (cellIs(dx, dy, CellCode::Pillar))
                return;
            armLength[arm] += 1;
            hitCell(dx, dy);
        } else {
            if (!blastPassable(dx, dy)) {
                hitCell(dx, dy);
                return;
            }
            armLength[arm] += 1;
        }
        const bool atEdge = (stepX < 0 && c == 0) || (stepX > 0 && c == GridColumns - 1) ||
                            (stepY < 0 && r == 0) || (stepY > 0 && r == GridRows - 1);
        markBlastCell(dx, dy, atEdge);
    }
}

bool Bomb::blastPassable(int32_t dx, int32_t dy) const
{
    switch (cellGrid.codeAt(col + dx, row + dy)) {
    case CellCode::Empty:
    case CellCode::Bomb:
    case CellCode::ArmedMine:
    case CellCode::BlastCentre:
    case CellCode::BlastMiddle:
    case CellCode::BlastTip: return true;
    default: return false;
    }
}

void Bomb::markBlastCell(int32_t dx, int32_t dy, bool atEdge) const
{
    // A block a piercing arm runs through keeps its cell until it has crumbled.
    if (cellIs(dx, dy, CellCode::BlastCentre) || cellIs(dx, dy, CellCode::SoftBlock))
        return;
    if (atEdge) {
        setCell(dx, dy, CellCode::BlastTip);
        return;
    }
    if (cellIs(dx, dy, CellCode::BlastMiddle))
        return;
    const bool fullRange = (dx < 0 ? -dx : dx) == range || (dy < 0 ? -dy : dy) == range;
    setCell(dx, dy, fullRange ? CellCode::BlastTip : CellCode::BlastMiddle);
}

void Bomb::hitCell(int32_t dx, int32_t dy) const
{
    const int32_t c = col + dx;
    const int32_t r = row + dy;
    if (cellIs(dx, dy, CellCode::SoftBlock)) {
        for (Block& block : arena.blocks) {
            if (block.col == c && block.row == r)
                block.breaking = true;
        }
    } else if (cellIs(dx, dy, CellCode::Item)) {
        for (Item& item : arena.items) {
            if (item.col == c && item.row == r)
                item.burning = true;
        }
    }
}

void Bomb::blastStep()
{
    const int32_t elapsed = ticksBetween(animStart, now);
    if (elapsed < 500) {
        frameRow = 0;
    } else if (elapsed < 600) {
        frameRow = 1;
    } else if (elapsed < 650) {
        frameRow = 2;
    } else {
        frameRow = 3;
        if (elapsed >= 675)
            finished = true;
    }
    if (frameRow != 3)
        refreshBlast();

    drawBlastCell(0, 0, 0);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        for (int32_t i = 1; i <= armLength[a]; ++i)
            drawBlastCell(arms[a].stepX * i, arms[a].stepY * i, arms[a].angle);
    }
}

void Bomb::refreshBlast() const
{
    setCell(0, 0, CellCode::BlastCentre);
    for (std::size_t a = 0; a < arms.size(); ++a) {
        for (int32_t i = 1; i <= armLength[a]; ++i) {
            const int32_t dx = arms[a].stepX * i;
            const int32_t dy = arms[a].stepY * i;
            if (!cellIs(dx, dy, CellCode::BlastCentre) && !cellIs(dx, dy, CellCode::BlastTip) &&
                !cellIs(dx, dy, CellCode::SoftBlock))
                setCell(dx, dy, CellCode::BlastMiddle);
        }
    }
}

void Bomb::drawBlastCell(int32_t dx, int32_t dy, int32_t angle)
{
    switch (cellGrid.codeAt(col + dx, row + dy)) {
    case CellCode::BlastCentre: frame = 0; break;
    case CellCode::BlastMiddle: frame = 1; break;
    case CellCode::BlastTip: frame = 2; break;
    default: frame = 3; break;
    }
    setSourceRect();
    setDrawPos(dx, dy);
    if (sprite != nullptr && texture != nullptr)
        sprite->drawRotated(*texture, srcRect, drawPos, rotationCentre, static_cast<float>(degToRad(angle)),
                            Untinted);
    // A bomb may have come to rest or landed here since the last rewrite.
    if (finished && isBlast(cellGrid.codeAt(col + dx, row + dy)))
        setCell(dx, dy, CellCode::Empty);
}
