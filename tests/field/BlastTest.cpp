#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

class BlastTest : public FieldTest {
protected:
    // Drops a bomb of a fused kind and lets its fuse run out in one update.
    Bomb& explodeAt(BombKind kind, int col, int row, int range, int owner = 1)
    {
        lay(kind, col, row, range, owner).placedAt = Clock::tick() - 3001;
        step();
        // Read again: the step may have erased a finished record before it.
        return fieldObjects.bombsOf(kind).back();
    }
    static std::vector<int> breakingCols()
    {
        std::vector<int> cols;
        for (const Block& b : arena.blocks)
            if (b.breaking)
                cols.push_back(b.col);
        return cols;
    }
    static std::vector<int> burningCols()
    {
        std::vector<int> cols;
        for (const Item& i : arena.items)
            if (i.burning)
                cols.push_back(i.col);
        return cols;
    }
};

TEST_F(BlastTest, ArmsSpreadByTheStandardAndThePiercingRule)
{
    struct Case {
        const char* name;
        BombKind kind;
        int col;
        int range;
        const char* before;  // row 4; the bomb's own cell is '.'
        const char* after;
        int left;
        int right;
        std::vector<int> breaking;
        std::vector<int> burning;
    };
    const Case cases[] = {
        {"open, range 2", BombKind::Normal, 8, 2, ".................", "......TMCMT......", 2, 2, {}, {}},
        {"block in the second cell", BombKind::Normal, 8, 3, "..........S......", ".....TMMCMS......", 3, 1, {10}, {}},
        {"item in the second cell", BombKind::Normal, 8, 3, "......I..........", "......IMCMMT.....", 1, 3, {}, {6}},
        {"pillar next to it", BombKind::Normal, 8, 2, ".......#.........", ".......#CMT......", 0, 2, {}, {}},
        {"passes bombs, mines and blasts",
         BombKind::Normal,
         8,
         3,
         "......BA.C.......",
         ".....TMMCCMT.....",
         3,
         3,
         {},
         {}},
        {"a middle at full range stays",
         BombKind::Normal,
         8,
         2,
         "..........M......",
         "......TMCMM......",
         2,
         2,
         {},
         {}},
        {"first column", BombKind::Normal, 0, 2, ".................", "CMT..............", 0, 2, {}, {}},
        {"tip at the last column", BombKind::Normal, 15, 3, ".................", "............TMMCT", 3, 1, {}, {}},
        {"piercing through block and item",
         BombKind::Piercing,
         8,
         3,
         ".........SI......",
         ".....TMMCSMT.....",
         3,
         3,
         {9},
         {10}},
        {"piercing stopped by a pillar",
         BombKind::Piercing,
         8,
         3,
         ".......#.S.......",
         ".......#CSMT.....",
         0,
         3,
         {9},
         {}},
        {"piercing at the edge", BombKind::Piercing, 1, 3, "S................", "SCMMT............", 1, 3, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweepField();
        layRow(4, c.before);
        const Bomb& b = explodeAt(c.kind, c.col, 4, c.range);
        EXPECT_EQ(b.phase, BombPhase::Blasting);
        EXPECT_EQ(rowCodes(4), c.after);
        EXPECT_EQ(b.armLength[indexOf(Direction::Left)], c.left);
        EXPECT_EQ(b.armLength[indexOf(Direction::Right)], c.right);
        EXPECT_EQ(breakingCols(), c.breaking);
        EXPECT_EQ(burningCols(), c.burning);
    }
}

TEST_F(BlastTest, ArmsReachTheEdgesAndNeverLeaveTheGrid)
{
    struct Place {
        int col;
        int row;
    };
    const Place places[] = {{0, 0}, {16, 0}, {0, 10}, {16, 10}, {8, 0}, {8, 10}, {0, 4}, {16, 6}, {8, 4}};
    for (BombKind kind : {BombKind::Normal, BombKind::Piercing}) {
        for (const Place& p : places) {
            SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << " at " << p.col << "," << p.row);
            sweepField();
            const Bomb& b = explodeAt(kind, p.col, p.row, 20);
            EXPECT_EQ(b.armLength[indexOf(Direction::Left)], p.col);
            EXPECT_EQ(b.armLength[indexOf(Direction::Right)], GridColumns - 1 - p.col);
            EXPECT_EQ(b.armLength[indexOf(Direction::Up)], p.row);
            EXPECT_EQ(b.armLength[indexOf(Direction::Down)], GridRows - 1 - p.row);
            std::string row(GridColumns, 'M');
            row.front() = row.back() = 'T';
            row[static_cast<size_t>(p.col)] = 'C';
            std::string column(GridRows, 'M');
            column.front() = column.back() = 'T';
            column[static_cast<size_t>(p.row)] = 'C';
            EXPECT_EQ(rowCodes(p.row), row);
            EXPECT_EQ(columnCodes(p.col), column);
            stepFor(700);
            EXPECT_EQ(rowCodes(p.row), std::string(GridColumns, '.'));
            EXPECT_EQ(columnCodes(p.col), std::string(GridRows, '.'));
        }
    }
}

// Centre (4, 4), range 2. Before each update the up arm's tip and the right
// arm's middle are overwritten; the blast writes them again until 650 ms
// (the lost tip comes back as a middle).
TEST_F(BlastTest, StagesRunByTimeRewritingTheCellsUntilTheLastOne)
{
    const Bomb& b = explodeAt(BombKind::Normal, 4, 4, 2);
    const uint32_t start = b.animStart;
    struct Case {
        uint32_t at;
        int stage;
        bool restored;
    };
    const Case cases[] = {{499, 0, true}, {500, 1, true},  {599, 1, true}, {600, 2, true},
                          {649, 2, true}, {650, 3, false}, {674, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        cellGrid.setCode(4, 2, CellCode::Empty);
        cellGrid.setCode(5, 4, CellCode::Bomb);
        step(c.at - static_cast<uint32_t>(ticksBetween(start, Clock::tick())));
        ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
        EXPECT_EQ(b.frameRow, c.stage);
        EXPECT_FALSE(b.finished);
        EXPECT_EQ(cellGrid.codeAt(4, 2), c.restored ? CellCode::BlastMiddle : CellCode::Empty);
        EXPECT_EQ(cellGrid.codeAt(2, 4), CellCode::BlastTip);
        EXPECT_EQ(cellGrid.codeAt(5, 4), c.restored ? CellCode::BlastMiddle : CellCode::Bomb);
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::BlastCentre);
        // Centre, and the up arm's end, both unturned; a cell holding
        // something else is drawn from the fourth column.
        EXPECT_EQ(pixel(88, 112), texel(TextureId::Dan, 0, 16 * c.stage));
        EXPECT_EQ(pixel(88, 80), texel(TextureId::Dan, c.restored ? 16 : 48, 16 * c.stage));
    }
    step(1);  // 675 ms: drawn once more, then every cell of the blast is cleared
    EXPECT_TRUE(fieldObjects.normalBombs.empty());
    EXPECT_EQ(pixel(88, 112), texel(TextureId::Dan, 0, 48));
    EXPECT_EQ(rowCodes(4), ".....B...........") << "what came into a cell after the last rewrite stays";
    EXPECT_EQ(columnCodes(4), std::string(GridRows, '.'));
}

// A hurry bomb timed to land on the right arm's tip between 650 and 675 ms,
// when the blast no longer rewrites its cells.
TEST_F(BlastTest, LastClearLeavesABombThatLandedInItsCell)
{
    const Bomb& b = explodeAt(BombKind::Normal, 4, 4, 2);
    stepFor(48);
    fieldObjects.createFalling(cellGrid, 0, 6, 4, 1, 1.7);
    const FallingBomb& f = fieldObjects.fallingBombs.back();
    while (f.falling)
        step();
    const int32_t landedAt = ticksBetween(b.animStart, Clock::tick());
    ASSERT_GE(landedAt, 650);
    ASSERT_LT(landedAt, 675);
    while (!fieldObjects.normalBombs.empty())
        step();
    EXPECT_EQ(rowCodes(4), "......B..........");
    EXPECT_EQ(columnCodes(4), "...........");
    ASSERT_EQ(fieldObjects.fallingBombs.size(), 1u);
    EXPECT_EQ(f.phase, BombPhase::Ticking);
    stepFor(3100);
    EXPECT_EQ(rowCodes(4), ".....TCT.........") << "it goes off where it lies";
}

// An older piercing blast from (4, 4) and a younger one from (6, 2) cross in
// (6, 4), where a hurry bomb has just landed. The younger writes the crossing
// for the last time in the very frame the older ends (piercing bombs are
// updated after normal ones): the end must leave the younger's code, which
// sets the bomb off, instead of leaving a live bomb in an Empty cell.
TEST_F(BlastTest, AnEndingBlastLeavesAYoungerBlastsCodeOverALandedBomb)
{
    const Bomb& older = explodeAt(BombKind::Piercing, 4, 4, 3);
    const uint32_t olderStart = older.animStart;
    step(22);
    const Bomb& younger = explodeAt(BombKind::Normal, 6, 2, 3);
    ASSERT_EQ(ticksBetween(olderStart, younger.animStart), 30);
    while (ticksBetween(olderStart, Clock::tick()) + static_cast<int32_t>(FrameMs) < 675)
        step();
    ASSERT_EQ(rowCodes(4), ".TMMCMMT.........");

    fieldObjects.createFalling(cellGrid, 0, 6, 4, 1, 1.7);
    FallingBomb& landed = fieldObjects.fallingBombs.back();
    landed.falling = false;
    landed.placedAt = Clock::tick();
    step();
    ASSERT_TRUE(fieldObjects.piercingBombs.empty()) << "the older blast has ended";
    ASSERT_GE(ticksBetween(younger.animStart, Clock::tick()), 642) << "the younger wrote for the last time";
    step();
    EXPECT_NE(landed.phase, BombPhase::Ticking) << "set off by the younger blast";
    EXPECT_NE(cellGrid.codeAt(6, 4), CellCode::Empty);
}

// A piercing arm runs through a block; the block keeps its cell, so nobody
// walks into it or drops a bomb there, until it has crumbled.
TEST_F(BlastTest, PiercingBlastLeavesABreakingBlockItsCell)
{
    layRow(4, "......S..........");
    explodeAt(BombKind::Piercing, 4, 4, 3);
    EXPECT_EQ(breakingCols(), std::vector<int>{6});
    EXPECT_EQ(rowCodes(4), ".TMMCMST.........");
    Player& p = playerRoster.players[0];
    p.x = 104;
    p.y = 104;
    p.updateCell();
    while (!arena.blocks.empty()) {
        ASSERT_EQ(cellGrid.codeAt(6, 4), CellCode::SoftBlock);
        EXPECT_FALSE(p.canEnter(playerSurroundings(), Direction::Right));
        step();
        arena.updateBlocksAndItems(gameRandom);
    }
    EXPECT_TRUE(fieldObjects.piercingBombs.empty());
    const CellCode left = cellGrid.codeAt(6, 4);
    EXPECT_TRUE(left == CellCode::Empty || (left == CellCode::Item && arena.items.size() == 1u));
    EXPECT_EQ(rowCodes(4).substr(0, 6) + rowCodes(4).substr(7), "................");
}

// An arm that ends on the field's edge in another blast's centre leaves that centre.
TEST_F(BlastTest, EdgeKeepsAnotherBlastsCentre)
{
    explodeAt(BombKind::Normal, 0, 4, 1);
    EXPECT_EQ(rowCodes(4), "CT...............");
    explodeAt(BombKind::Normal, 2, 4, 2);
    EXPECT_EQ(rowCodes(4), "CMCMT............");
    step();
    EXPECT_EQ(rowCodes(4), "CMCMT............");
}

TEST_F(BlastTest, TheFirstStageLastsWhateverTheClockReads)
{
    // Ticks past 2^31 read negative when taken as a signed difference from 0.
    Clock::set(0x90000000u);
    explodeAt(BombKind::Normal, 4, 4, 2);
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
    EXPECT_EQ(fieldObjects.normalBombs[0].frameRow, 0);
    EXPECT_FALSE(fieldObjects.normalBombs[0].finished);
    step(400);
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
    EXPECT_EQ(rowCodes(4), "..TMCMT..........");
}

TEST_F(BlastTest, CrossingBlastsKeepEachOthersCodes)
{
    // A from (4, 4) and B from (6, 2), range 3: they cross in (6, 4); B goes off 300 ms later.
    explodeAt(BombKind::Normal, 4, 4, 3);
    stepFor(300);
    fieldObjects.create(cellGrid, BombKind::Normal, 1, 6, 2, 3);
    fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3001;
    step();
    EXPECT_EQ(rowCodes(4), ".TMMCMMT.........");
    EXPECT_EQ(columnCodes(6), "TMCMMT.....");
    while (fieldObjects.normalBombs.size() == 2)
        step();
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u) << "A has ended";
    EXPECT_EQ(rowCodes(4), "......M..........") << "B, younger than 650 ms, wrote its cell again";
    EXPECT_EQ(columnCodes(6), "TMCMMT.....");
    stepFor(700);
    EXPECT_EQ(columnCodes(6), "...........");
}

// A from (0, 6) runs its up arm along the first column; B from (3, 3) goes
// off 100 ms later and its left arm ends in that column, making (0, 3) a tip.
// A keeps rewriting its cells, but leaves that tip alone.
TEST_F(BlastTest, TipOfAnotherBlastInsideAnArmStaysATip)
{
    explodeAt(BombKind::Normal, 0, 6, 5);
    EXPECT_EQ(columnCodes(0), ".TMMMMCMMMT");
    stepFor(100);
    explodeAt(BombKind::Normal, 3, 3, 3);
    EXPECT_EQ(rowCodes(3), "TMMCMMT..........");
    EXPECT_EQ(columnCodes(0), ".TMTMMCMMMT");
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        cellGrid.setCode(0, 2, CellCode::Empty);  // A still restores its own cells
        step();
        EXPECT_EQ(columnCodes(0), ".TMTMMCMMMT");
    }
}

TEST_F(BlastTest, ABombHoldsItsOwnersSlotUntilItsBlast)
{
    struct Case {
        int owner;  // 0: a hurry bomb, nobody's
        int p1Before;
        int p2Before;
        int p1After;
        int p2After;
    };
    const Case cases[] = {{1, 2, 1, 1, 1}, {2, 1, 2, 1, 1}, {0, 1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        sweepField();
        // Each has a bomb ticking far away as well.
        lay(BombKind::Normal, 0, 0, 1, 1);
        lay(BombKind::Normal, 16, 10, 1, 2);
        lay(BombKind::Normal, 8, 4, 2, c.owner);
        EXPECT_EQ(fieldObjects.bombsOutOf(1), c.p1Before);
        EXPECT_EQ(fieldObjects.bombsOutOf(2), c.p2Before);
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3001;
        step();
        EXPECT_EQ(fieldObjects.bombsOutOf(1), c.p1After) << "its slot is free once it blasts";
        EXPECT_EQ(fieldObjects.bombsOutOf(2), c.p2After);
        stepFor(700);
        EXPECT_EQ(fieldObjects.bombsOutOf(1), c.p1After);
        EXPECT_EQ(fieldObjects.bombsOutOf(2), c.p2After);
    }
}

// The arm images point up; on screen every tip must point away from the centre.
TEST_F(BlastTest, ArmImagesAreTurnedSoThatTipsPointOutwards)
{
    explodeAt(BombKind::Normal, 8, 5, 1);
    struct Case {
        const char* arm;
        int col;
        int row;
        // Where texel (u, v) of the 16 x 16 image lands inside the cell.
        int (*screenX)(int u, int v);
        int (*screenY)(int u, int v);
    };
    const Case cases[] = {
        {"left", 7, 5, [](int, int v) { return v; }, [](int u, int) { return 15 - u; }},
        {"right", 9, 5, [](int, int v) { return 15 - v; }, [](int u, int) { return u; }},
        {"up", 8, 4, [](int u, int) { return u; }, [](int, int v) { return v; }},
        {"down", 8, 6, [](int u, int) { return 15 - u; }, [](int, int v) { return 15 - v; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arm);
        ASSERT_EQ(cellGrid.codeAt(c.col, c.row), CellCode::BlastTip);
        int wrong = 0;
        for (int v = 0; v < CellSize; ++v)
            for (int u = 0; u < CellSize; ++u)
                wrong += cellPixel(c.col, c.row, c.screenX(u, v), c.screenY(u, v)) != texel(TextureId::Dan, 32 + u, v);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
}  // namespace game_test
