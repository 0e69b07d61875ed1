/*
 * Tests the walking of a player: bounds, obstacles, the pull onto the grid lines, the choice
 * between several held directions, and the kicking of bombs. Most tests place a fresh Player with
 * at() or inCell(), set his direction flags with command() and run move() and updateCell() in turn
 * through walk(). The player is a local object outside the roster, while cellGrid and fieldObjects
 * are shared, so tests that loop over obstacles reset them for each case. Expected values rest on
 * 16 pixel cells, with column lines at x = 24 + 16 * col and row lines at y = 40 + 16 * row.
 */
#include "support/GameFixture.h"

namespace game_test {
namespace {

enum class Walk { Left, Right, Up, Down, None };

class MovementTest : public GameTest {
protected:
    // Player 1 at a position, his cell found from it; the field is empty.
    static Player at(double x, double y)
    {
        Player p(1);
        p.x = x;
        p.y = y;
        // Setting x and y leaves col and row at the start corner. move() works from the cell, so
        // without this the first step would check the wrong neighbours.
        p.updateCell();
        return p;
    }
    // Exactly on both lines, so there is nothing to align: cell (4, 4) is x = 88, y = 104.
    static Player inCell(int col, int row) { return at(cellLeft(col), standTop(row)); }

    static void command(Player& p, Walk w)
    {
        // All four flags are written, so a new command replaces the old one and None releases
        // everything. A test that needs two directions at once sets the second flag afterwards.
        p.moveLeft = w == Walk::Left;
        p.moveRight = w == Walk::Right;
        p.moveUp = w == Walk::Up;
        p.moveDown = w == Walk::Down;
    }

    // The walking part of a frame of play.
    static void walk(Player& p, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // move() checks obstacles from the cell stored by the previous pass, so the cell has
            // to be renewed after each step and not just once at the end.
            p.move(playerSurroundings());
            p.updateCell();
        }
    }
};

TEST_F(MovementTest, WalksFreelyAlongRowsAndColumnsUpToTheBounds)
{
    struct Case {
        const char* name;
        double x, y;
        Walk dir;
        int frames;
        double endX, endY;
        int col, row, frameRow;
    };
    // A step is 0.9 pixels, so 10 frames give 9: from x = 88 to 97, which is column 5 because the
    // next column begins 8 pixels past the line. The 400 frames would cover 360 pixels, more than
    // the 256 across the field, so those cases end at the bounds. Picture rows are 0 down, 1 up, 2
    // left and 3 right.
    const Case cases[] = {
        {"right", 88, 104, Walk::Right, 10, 97, 104, 5, 4, 3},
        {"left", 88, 104, Walk::Left, 10, 79, 104, 3, 4, 2},
        {"up", 88, 104, Walk::Up, 10, 88, 95, 4, 3, 1},
        {"down", 88, 104, Walk::Down, 10, 88, 113, 4, 5, 0},
        {"right along the top row to the corner", 24, 40, Walk::Right, 400, 280, 40, 16, 0, 3},
        {"down the last column to the corner", 280, 40, Walk::Down, 400, 280, 200, 16, 10, 0},
        {"left against the field's edge", 24, 40, Walk::Left, 20, 24, 40, 0, 0, 2},
        {"up against the field's edge", 24, 40, Walk::Up, 20, 24, 40, 0, 0, 1},
        {"no command: stands, keeps facing", 88, 104, Walk::None, 10, 88, 104, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p = at(c.x, c.y);
        command(p, c.dir);
        walk(p, c.frames);
        EXPECT_NEAR(p.x, c.endX, 1e-9);
        EXPECT_NEAR(p.y, c.endY, 1e-9);
        EXPECT_EQ(p.col, c.col);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.frameRow, c.frameRow);
    }
}

TEST_F(MovementTest, PillarsBlocksAndBombsStopHimEverythingElseLetsHimIn)
{
    struct Case {
        CellCode code;
        bool enters;
    };
    const Case cases[] = {
        {CellCode::Empty, true},       {CellCode::Pillar, false},   {CellCode::SoftBlock, false},
        {CellCode::Bomb, false},       {CellCode::ArmedMine, true}, {CellCode::BlastCentre, true},
        {CellCode::BlastMiddle, true}, {CellCode::BlastTip, true},  {CellCode::Item, true},
    };
    const Walk dirs[] = {Walk::Left, Walk::Right, Walk::Up, Walk::Down};
    // Column and row offsets, in the same order as dirs.
    const int dc[] = {-1, 1, 0, 0}, dr[] = {0, 0, -1, 1};
    for (const Case& c : cases) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << "code " << static_cast<int>(c.code) << " direction " << d);
            cellGrid.clear();
            cellGrid.setCode(4 + dc[d], 4 + dr[d], c.code);
            Player p = inCell(4, 4);
            command(p, dirs[d]);
            // Twelve frames make 10.8 pixels, enough to pass the cell border 8 pixels away but not
            // to reach the cell after it.
            walk(p, 12);
            EXPECT_EQ(p.col == 4 + dc[d] && p.row == 4 + dr[d], c.enters);
            if (!c.enters) {
                // He starts on his line, so a blocked player may not move by even a fraction.
                EXPECT_EQ(p.x, 88.0);
                EXPECT_EQ(p.y, 104.0);
            }
        }
    }
}

TEST_F(MovementTest, BlockedPlayerStepsOnlyUpToHisGridLine)
{
    struct Case {
        const char* name;
        double x;
        Walk dir;
        double speed;
        double endX;
    };
    // Column 1 has its line at x = 40 and is closed on both sides. From 40.5 a step of 0.9 would
    // overshoot to 39.6 and is cut to 40. A step of 9 would land at 31.5, inside the pillar's
    // column 0, and from 39.5 to the right at 48.5, inside column 2.
    const Case cases[] = {
        {"on the line: does not move", 40, Walk::Left, 0.9, 40},
        {"half a pixel right of it: ends on the line", 40.5, Walk::Left, 0.9, 40},
        {"left of the line walking right: ends on the line", 38.5, Walk::Right, 0.9, 40},
        {"a step longer than half a cell stops on the line", 40.5, Walk::Left, 9.0, 40},
        {"and so from the other side", 39.5, Walk::Right, 9.0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cellGrid.clear();
        cellGrid.setCode(0, 2, CellCode::Pillar);
        cellGrid.setCode(2, 2, CellCode::SoftBlock);
        Player p = at(c.x, 72);
        ASSERT_EQ(p.col, 1);
        p.speed = c.speed;
        command(p, c.dir);
        // More frames than needed, which also shows that he rests on the line once there.
        walk(p, 10);
        EXPECT_NEAR(p.x, c.endX, 1e-9);
        EXPECT_EQ(p.col, 1);
        EXPECT_EQ(p.frameRow, c.dir == Walk::Left ? 2 : 3) << "faces the obstacle";
    }
}

TEST_F(MovementTest, CrossCoordinateIsPulledOntoTheLineAndSnapsOnTheSixthFreeFrame)
{
    // One step a frame, rounded to whole pixels.
    Player p = at(30, 72);
    command(p, Walk::Up);
    // The pull equals the walking step: 30 - 0.9 = 29.1 becomes 29, then 28.1 becomes 28, and so
    // on to column 0's line at 24.
    const double xs[] = {29, 28, 27, 26, 25, 24};
    for (double expected : xs) {
        walk(p, 1);
        EXPECT_EQ(p.x, expected);
    }

    // At 0.1 a frame the rounding undoes the pull, so only the snap brings him onto the line.
    Player slow = at(88, 75);
    // Slowed, the pull from 75 gives 74.9, which rounds back to 75 each time. The line of row 2 is
    // 72.
    slow.slowed = true;
    command(slow, Walk::Right);
    for (int i = 1; i <= 5; ++i) {
        walk(slow, 1);
        EXPECT_EQ(slow.y, 75.0) << "frame " << i;
    }
    walk(slow, 1);
    EXPECT_EQ(slow.y, 72.0);

    // Stopping keeps the count: walking on in the same direction snaps at once.
    command(slow, Walk::None);
    walk(slow, 3);
    // Moved off the line by hand, so that a snap on the very next frame can be seen.
    slow.y = 75;
    command(slow, Walk::Right);
    walk(slow, 1);
    EXPECT_EQ(slow.y, 72.0);

    // Another direction clears it.
    command(slow, Walk::Down);
    walk(slow, 1);
    command(slow, Walk::Right);
    // Set again because the step down has changed y. The count for walking right starts over, so
    // this frame has only the pull, which rounding undoes.
    slow.y = 75;
    walk(slow, 1);
    EXPECT_EQ(slow.y, 75.0);
}

TEST_F(MovementTest, AlignmentStepsTowardTheLineAndRoundsHalfDown)
{
    struct Case {
        double y, step, expected;
    };
    // The row line of row 2 is y = 72.
    const Case cases[] = {
        {73.5, 1.0, 72},                   // 72.5: exactly half goes down
        {74.6, 2.0, 73},                   // 72.6 rounds up
        {72.3, 0.9, 72},                   // less than a step above: left in place, then rounded
        {71.6, 0.9, 72},                   // below the line: one step toward it, past it to 72.5
        {70.4, 0.9, 71}, {75.0, 0.1, 75},  // 74.9 rounds back up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " by " << c.step);
        Player p = at(88, c.y);
        // The line aimed at belongs to the stored row, so the case holds only if y lies within row
        // 2, from 64 up to but not including 80.
        ASSERT_EQ(p.row, 2);
        p.alignY(c.step);
        EXPECT_EQ(p.y, c.expected);
    }
}

TEST_F(MovementTest, NoAlignmentAtTheEdgeOfTheField)
{
    // Row 0 has its line at y = 40, so he stands 5 pixels off it. Twenty frames are far more than
    // the six that bring the snap, yet y stays, because a step refused by the field's edge neither
    // pulls nor counts.
    Player p = at(24, 45);
    command(p, Walk::Left);
    walk(p, 20);
    EXPECT_EQ(p.x, 24.0);
    EXPECT_EQ(p.y, 45.0);
}

TEST_F(MovementTest, FirstCommandInOrderLeftRightUpDownActs)
{
    struct Case {
        bool left, right, up, down;
        double endX, endY;
    };
    const Case cases[] = {
        {true, false, true, false, 87.1, 104},
        {false, true, false, true, 88.9, 104},
        {false, false, true, true, 88, 103.1},
        {true, true, true, true, 87.1, 104},
    };
    for (const Case& c : cases) {
        Player p = inCell(4, 4);
        // Nonzero counts everywhere make the clearing visible: after one step only the direction
        // that acted may still have one.
        p.freeMoveFrames = {7, 7, 7, 7};
        p.moveLeft = c.left;
        p.moveRight = c.right;
        p.moveUp = c.up;
        p.moveDown = c.down;
        walk(p, 1);
        EXPECT_NEAR(p.x, c.endX, 1e-9);
        EXPECT_NEAR(p.y, c.endY, 1e-9);
        int counted = 0;
        for (int n : p.freeMoveFrames)
            counted += n != 0 ? 1 : 0;
        EXPECT_EQ(counted, 1) << "the other directions' counts are cleared";
    }
}

TEST_F(MovementTest, SlowedPlayerWalksATenthOfAPixelWhateverHisSpeed)
{
    for (double speed : {0.3, 0.9, 2.4}) {
        Player p = inCell(4, 4);
        p.speed = speed;
        p.slowed = true;
        command(p, Walk::Right);
        // Ten steps of 0.1 add 1 pixel to 88 for all three speeds, so the slow step replaces the
        // speed and does not scale it.
        walk(p, 10);
        EXPECT_NEAR(p.x, 89.0, 1e-9) << speed;
    }
}

TEST_F(MovementTest, CellHoldsTheCentreOfTheSpritesLowerSquare)
{
    struct Case {
        double x, y;
        int col, row;
    };
    // The point that counts is (x + 8, y + 16), measured from the field's corner at (24, 48). For
    // x = 31.9 that is 15.9 pixels in, still column 0; for x = 32 it is 16, column 1. A position
    // exactly on a border belongs to the higher cell.
    const Case cases[] = {
        {24, 40, 0, 0},     {31.9, 47.9, 0, 0},    {32, 48, 1, 1},     {39.9, 56, 1, 1},
        {280, 200, 16, 10}, {271.9, 191.9, 15, 9}, {272, 192, 16, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const Player p = at(c.x, c.y);
        EXPECT_EQ(p.col, c.col);
        EXPECT_EQ(p.row, c.row);
    }
}

TEST_F(MovementTest, WalksOffAFreshBombButNotBackOntoIt)
{
    Player p = inCell(4, 4);
    fieldObjects.create(cellGrid, BombKind::Normal, 1, 4, 4, 2);
    ASSERT_EQ(cellGrid.codeAt(4, 4), CellCode::Bomb);
    command(p, Walk::Right);
    // Only the cell ahead can stop him, not the one he stands in, so he leaves the bomb and
    // reaches x = 98.8 in column 5.
    walk(p, 12);
    ASSERT_EQ(p.col, 5);
    const double left = p.x;
    command(p, Walk::Left);
    // Blocked, he could go left only as far as column 5's line at 104. At 98.8 he is already past
    // it, so he must not move, nor be set back to the line.
    walk(p, 30);
    EXPECT_EQ(p.col, 5);
    EXPECT_EQ(p.x, left);
}

TEST_F(MovementTest, PushingAgainstABombKicksItOnTheThirtyFirstFrame)
{
    enum Pushed { Normal, Piercing, Remote, Mine, StillFalling, Landed };
    struct Case {
        const char* name;
        bool canKick;
        Pushed pushed;
        Walk push;
        bool alsoUp;
        std::optional<Direction> expected;
    };
    const Case cases[] = {
        {"kicker", true, Normal, Walk::Left, false, Direction::Left},
        {"kicker holding up as well still pushes left", true, Normal, Walk::Left, true, Direction::Left},
        {"kicked right", true, Normal, Walk::Right, false, Direction::Right},
        {"kicked up", true, Normal, Walk::Up, false, Direction::Up},
        {"kicked down", true, Normal, Walk::Down, false, Direction::Down},
        {"a piercing bomb", true, Piercing, Walk::Left, false, Direction::Left},
        {"a remote bomb", true, Remote, Walk::Left, false, Direction::Left},
        {"a bomb still falling onto the cell", true, StillFalling, Walk::Down, false, Direction::Down},
        {"a falling bomb that has landed", true, Landed, Walk::Up, false, Direction::Up},
        {"no kick item: the bomb only blocks", false, Normal, Walk::Left, false, std::nullopt},
        {"a mine is never kicked", true, Mine, Walk::Left, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand for each row, paired with TearDown() at the end of the loop, so that
        // bombs and counted sounds of one case do not reach the next.
        SetUp();
        Player p = inCell(4, 4);
        p.canKick = c.canKick;
        // The bomb goes into the neighbouring cell on the side he pushes towards.
        const int col = 4 + (c.push == Walk::Left ? -1 : c.push == Walk::Right ? 1 : 0);
        const int row = 4 + (c.push == Walk::Up ? -1 : c.push == Walk::Down ? 1 : 0);
        const Bomb* bomb = nullptr;
        if (c.pushed == StillFalling || c.pushed == Landed) {
            // Without an update the bomb is still in the air when he pushes; for Landed the loop
            // runs it until it is down. Both must block and be kicked like a placed bomb.
            fieldObjects.createFalling(cellGrid, 0, col, row, 1, 5.0);
            FallingBomb& falling = fieldObjects.fallingBombs[0];
            while (c.pushed == Landed && falling.falling)
                fieldObjects.updateFalling(arena, frameSounds, playerRoster.cellsInPlay());
            bomb = &falling;
        } else {
            const BombKind kind = c.pushed == Normal     ? BombKind::Normal
                                  : c.pushed == Piercing ? BombKind::Piercing
                                  : c.pushed == Remote   ? BombKind::Remote
                                                         : BombKind::Mine;
            // A mine fresh from create() blocks like a bomb, as the unchanged position below
            // shows, although a cell with ArmedMine would let him in.
            fieldObjects.create(cellGrid, kind, 2, col, row, 2);
            bomb = &fieldObjects.bombsOf(kind)[0];
        }
        command(p, c.push);
        // command() sets a single direction, so the second is added here. Left comes before up in
        // the order of commands, so he must push and not walk up the free column.
        p.moveUp = p.moveUp || c.alsoUp;
        // Thirty frames of pushing are not enough; the next one kicks. walk() updates only the
        // player, so a kicked bomb shows its new direction but stays in its cell.
        walk(p, 30);
        EXPECT_EQ(bomb->slideDir, std::nullopt);
        EXPECT_EQ(sounds(SoundEffect::BombKicked), 0);
        walk(p, 1);
        EXPECT_EQ(bomb->slideDir, c.expected);
        EXPECT_EQ(sounds(SoundEffect::BombKicked), c.expected == std::nullopt ? 0 : 1);
        EXPECT_EQ(p.x, 88.0) << "the kicker stays put";
        EXPECT_EQ(p.y, 104.0);
        // A kick starts the count afresh, and pushing a mine leaves it at zero.
        if (c.canKick) {
            EXPECT_EQ(p.kickPush, 0);
        }
        TearDown();
    }
}

TEST_F(MovementTest, PushFramesAddUpAcrossPauses)
{
    Player p = inCell(4, 4);
    p.canKick = true;
    fieldObjects.create(cellGrid, BombKind::Normal, 2, 5, 4, 2);
    command(p, Walk::Right);
    walk(p, 20);
    command(p, Walk::None);
    // Frames without a command neither count nor clear: 20 + 10 = 30 pushes do nothing, and the
    // next is the thirty-first.
    walk(p, 50);
    command(p, Walk::Right);
    walk(p, 10);
    EXPECT_EQ(fieldObjects.normalBombs[0].slideDir, std::nullopt);
    walk(p, 1);
    EXPECT_EQ(fieldObjects.normalBombs[0].slideDir, Direction::Right);
}

// His cell is known from his start corner, so the first step uses its checks:
// player 2 holding right at the right edge stays on his row.
TEST_F(MovementTest, FirstFrameUsesTheCellOfTheStartCorner)
{
    Player p(2);
    EXPECT_EQ(p.col, 16);
    EXPECT_EQ(p.row, 10);
    command(p, Walk::Right);
    walk(p, 1);
    // Both coordinates matter: the right edge refuses the step, and a refused step does not align.
    // Starting from cell (0, 0) instead, he would be checked against the wrong neighbour and row
    // line.
    EXPECT_EQ(p.x, 280.0);
    EXPECT_EQ(p.y, 200.0);
}

}  // namespace
}  // namespace game_test
