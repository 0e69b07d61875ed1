// Walking and collision of a player (and of a ghost, which walks the same way).
#include <algorithm>
#include <array>
#include <cmath>

#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "core/Timings.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerSurroundings.h"

namespace {

// These bound the sprite's own x and y, so the far limits are the left and top of the last cell,
// not its right and bottom.
constexpr double MinX = cellLeft(0);
constexpr double MaxX = cellLeft(GridColumns - 1);
constexpr double MinY = standTop(0);
constexpr double MaxY = standTop(GridRows - 1);
// Frames of pushing against a bomb after which it is kicked.

// The picture row of a walk, by Direction.
constexpr std::array<int32_t, 4> walkFrameRows = {2, 3, 1, 0};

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

void Player::move(const PlayerSurroundings& around)
{
    // The slowed speed replaces the player's own for the frame and leaves the field untouched, so
    // what items gave him is back once checkCell() finds no ghost in his cell.
    walk(around, slowed ? timing::SlowedSpeed : speed, Passage::Walker);
}

// One direction a frame: left wins over right, right over up, up over down. A ghost's passage asks
// only about pillars and skips canEnter(), and with it the count that leads to a kick.
void Player::walk(const PlayerSurroundings& around, double step, Passage passage)
{
    Direction dir = Direction::Left;
    bool walking = true;
    if (moveLeft)
        dir = Direction::Left;
    else if (moveRight)
        dir = Direction::Right;
    else if (moveUp)
        dir = Direction::Up;
    else if (moveDown)
        dir = Direction::Down;
    else
        walking = false;

    if (walking) {
        const GridStep ahead = stepOf(dir);
        const std::size_t d = indexOf(dir);
        // A change of direction starts the count afresh; standing still or being blocked leaves it
        // as it was.
        for (std::size_t other = 0; other < freeMoveFrames.size(); ++other)
            if (other != d)
                freeMoveFrames[other] = 0;

        // At the edge no cell lies ahead to ask about, so the way counts as open and the limits at
        // the end of the method stop him.
        const bool atEdge = !insideGrid(col + ahead.dc, row + ahead.dr);
        const bool horizontal = isHorizontal(dir);
        double& along = horizontal ? x : y;
        const double sign = signOf(dir);

        bool open = atEdge;
        if (!open)
            open = passage == Passage::Ghost ? !cellIs(around.grid(), ahead.dc, ahead.dr, CellCode::Pillar)
                                             : canEnter(around, dir);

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
            freeMoveFrames[d] += 1;
        }

        // After enough open frames one way he is set exactly on the line of his row or column,
        // which ends any remainder the stepwise pull leaves.
        if (freeMoveFrames[d] > snapAfter && !atEdge) {
            if (horizontal)
                y = standTop(row);
            else
                x = cellLeft(col);
        }
        frameRow = walkFrameRows[d];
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

// Must follow a change of x or y, since walk() leaves col and row alone. A player in column 0 at x
// 24 has his centre at 32; from x 32 it is at 40, which is column 1.
void Player::updateCell()
{
    // The cell that holds the centre of the sprite's lower 16 x 16 square.
    col = columnAt(x + CellSize / 2);
    row = rowAt(y + StandHeight + CellSize / 2);
}

// Not a mere question: each call against a bomb adds to kickPush for a player who can kick, so ask
// once per frame of pushing. The kick comes on the first push beyond KickPushFrames, and the
// answer is still no in that frame. Blast and armed mine cells can be entered; checkCell() deals
// with what they do.
bool Player::canEnter(const PlayerSurroundings& around, Direction dir)
{
    switch (around.grid().codeAt(col + stepOf(dir).dc, row + stepOf(dir).dr)) {
    case CellCode::Empty:
    case CellCode::ArmedMine:
    case CellCode::BlastCentre:
    case CellCode::BlastMiddle:
    case CellCode::BlastTip:
    case CellCode::Item: return true;
    case CellCode::Bomb:
        if (canKick) {
            kickPush += 1;
            if (kickPush > timing::KickPushFrames) {
                kick(around, dir);
                kickPush = 0;
            }
        }
        return false;
    default: return false;
    }
}

bool Player::cellIs(const CellGrid& grid, int32_t dc, int32_t dr, CellCode code) const
{
    return grid.codeAt(col + dc, row + dr) == code;
}

void Player::setCell(CellGrid& grid, int32_t dc, int32_t dr, CellCode code) { grid.setCode(col + dc, row + dr, code); }
