// Walking and collision of a player (and of a ghost, which walks the same way).
#include <algorithm>
#include <cmath>

#include "arena/CellCode.h"
#include "arena/CellGrid.h"
#include "arena/GridGeometry.h"
#include "players/Ghost.h"
#include "players/Player.h"

namespace {

constexpr double SlowedStep = 0.1;
constexpr double MinX = cellLeft(0);
constexpr double MaxX = cellLeft(GridColumns - 1);
constexpr double MinY = standTop(0);
constexpr double MaxY = standTop(GridRows - 1);
// Frames of pushing against a bomb after which it is kicked.
constexpr int32_t KickPushFrames = 30;

enum Direction : std::size_t { Left = 0, Right = 1, Up = 2, Down = 3 };

struct Heading {
    int32_t dc;
    int32_t dr;
    int32_t frameRow;
};

// Indexed by Direction, the same order as the free-walk counters.
constexpr Heading headings[4] = {{-1, 0, 2}, {1, 0, 3}, {0, -1, 1}, {0, 1, 0}};

// Half a pixel goes down, so a player exactly between two pixels settles on the lower one.
double roundToPixel(double p)
{
    const double whole = std::floor(p);
    return p - whole > 0.5 ? whole + 1.0 : whole;
}

double pullToward(double p, double line, double step)
{
    if (line < p)
        p -= step;
    if (line > p)
        p += step;
    return roundToPixel(p);
}

}  // namespace

void Player::move() { walk(slowed ? SlowedStep : speed, Passage::Walker); }

void Player::walk(double step, Passage passage)
{
    Direction dir = Left;
    bool walking = true;
    if (moveLeft)
        dir = Left;
    else if (moveRight)
        dir = Right;
    else if (moveUp)
        dir = Up;
    else if (moveDown)
        dir = Down;
    else
        walking = false;

    if (walking) {
        const Heading& h = headings[dir];
        for (std::size_t other = 0; other < freeMoveFrames.size(); ++other)
            if (other != dir)
                freeMoveFrames[other] = 0;

        bool atEdge = false;
        switch (dir) {
        case Left: atEdge = col == 0; break;
        case Right: atEdge = col == GridColumns - 1; break;
        case Up: atEdge = row == 0; break;
        case Down: atEdge = row == GridRows - 1; break;
        }
        const bool horizontal = h.dr == 0;
        double& along = horizontal ? x : y;
        const double sign = (h.dc + h.dr) < 0 ? -1.0 : 1.0;

        bool open = atEdge;
        if (!open)
            open = passage == Passage::Ghost ? !cellIs(h.dc, h.dr, CellCode::Pillar) : canEnter(h.dc, h.dr);

        if (!open) {
            // Up to the grid line of the own cell and no further, however fast he is.
            const double line = horizontal ? cellLeft(col) : standTop(row);
            if (sign < 0.0 && along > line)
                along = std::max(along - step, line);
            else if (sign > 0.0 && along < line)
                along = std::min(along + step, line);
        } else {
            along += sign * step;
            if (!atEdge) {
                if (horizontal)
                    alignY(step);
                else
                    alignX(step);
            }
            freeMoveFrames[dir] += 1;
        }

        if (freeMoveFrames[dir] > snapAfter && !atEdge) {
            if (horizontal)
                y = standTop(row);
            else
                x = cellLeft(col);
        }
        frameRow = h.frameRow;
    }

    if (x < MinX)
        x = MinX;
    else if (x > MaxX)
        x = MaxX;
    if (y < MinY)
        y = MinY;
    else if (y > MaxY)
        y = MaxY;
}

void Player::alignX(double step) { x = pullToward(x, cellLeft(col), step); }

void Player::alignY(double step) { y = pullToward(y, standTop(row), step); }

void Player::updateCell()
{
    // The cell that holds the centre of the sprite's lower 16 x 16 square.
    col = columnAt(x + CellSize / 2);
    row = rowAt(y + StandHeight + CellSize / 2);
}

bool Player::canEnter(int32_t dc, int32_t dr)
{
    switch (cellGrid.codeAt(col + dc, row + dr)) {
    case CellCode::Empty:
    case CellCode::ArmedMine:
    case CellCode::BlastCentre:
    case CellCode::BlastMiddle:
    case CellCode::BlastTip:
    case CellCode::Item: return true;
    case CellCode::Bomb:
        if (canKick) {
            kickPush += 1;
            if (kickPush > KickPushFrames) {
                kick(dc, dr);
                kickPush = 0;
            }
        }
        return false;
    default: return false;
    }
}

bool Player::cellIs(int32_t dc, int32_t dr, CellCode code) const
{
    return cellGrid.codeAt(col + dc, row + dr) == code;
}

void Player::setCell(int32_t dc, int32_t dr, CellCode code) const { cellGrid.setCode(col + dc, row + dr, code); }
