/*
 * Checks how bomb records are created, sorted, removed and drawn. The fixture starts a game from
 * the title, so the stage's own blocks are in place, and tests clear a cell or the block list
 * where these would be in the way. The records and the grid are separate state: drawing follows
 * the records, while the grid codes tell which cells are taken. Most checks call the objects
 * directly, and only those that read pixels run a whole frame.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

class FieldObjectsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startNewGameFromTitle();
    }
};

TEST_F(FieldObjectsTest, CreateSortsByKind)
{
    struct Case {
        BombKind kind;
        const std::vector<Bomb>* sequence;
        int frameRow;
    };
    const Case cases[] = {
        {BombKind::Normal, &fieldObjects.normalBombs, 4},
        {BombKind::Piercing, &fieldObjects.piercingBombs, 5},
        {BombKind::Remote, &fieldObjects.remoteBombs, 6},
        {BombKind::Mine, &fieldObjects.mines, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // All four bombs share cell (3, 4). Each kind has a sequence of its own, so each sequence
        // must end up with exactly one record.
        fieldObjects.create(cellGrid, c.kind, 2, 3, 4, 5);
        ASSERT_EQ(c.sequence->size(), 1u);
        const Bomb& b = c.sequence->front();
        EXPECT_EQ(b.owner, 2);
        EXPECT_EQ(b.col, 3);
        EXPECT_EQ(b.row, 4);
        EXPECT_EQ(b.range, 5);
        // The same value for each kind, although remote bombs and mines do not go off by age.
        EXPECT_EQ(b.fuseMs, 3000);
        EXPECT_EQ(b.phase, BombPhase::Ticking);
        EXPECT_EQ(b.frameRow, c.frameRow);
        EXPECT_EQ(b.placedAt, Clock::tick());
        EXPECT_TRUE(b.slideUninit);
        EXPECT_EQ(b.texture, &renderer.texture(TextureId::Dan));
    }
    EXPECT_EQ(cellGrid.codeAt(3, 4), CellCode::Bomb);

    fieldObjects.createFalling(cellGrid, 0, 6, 0, 20, 5.0);
    ASSERT_EQ(fieldObjects.fallingBombs.size(), 1u);
    const FallingBomb& f = fieldObjects.fallingBombs.front();
    // Stays 0 until the landing sets it, as the fuse counts from there.
    EXPECT_EQ(f.placedAt, 0u);
    EXPECT_EQ(f.fallY, -16.0);
    EXPECT_EQ(f.fallSpeed, 5.0);
    EXPECT_TRUE(f.falling);
    EXPECT_EQ(f.frameRow, 4);
    EXPECT_EQ(cellGrid.codeAt(6, 0), CellCode::Bomb) << "the landing cell is taken at once";
}

TEST_F(FieldObjectsTest, FinishedRecordsLeaveInOrderAndTheRestStillRun)
{
    for (int col : {2, 4, 6, 8})
        fieldObjects.create(cellGrid, BombKind::Normal, 1, col, 0, 2);
    // Two finished records side by side, then a live one, then a finished one at the end. A loop
    // that moved on after removing a record would skip its neighbour.
    fieldObjects.normalBombs[0].finished = true;
    fieldObjects.normalBombs[1].finished = true;
    fieldObjects.normalBombs[3].finished = true;
    // Moves the clock away from the time of creation, so that now can equal the tick only if the
    // update reached the surviving record.
    Clock::advance(50);
    fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
    EXPECT_EQ(fieldObjects.normalBombs[0].col, 6);
    EXPECT_EQ(fieldObjects.normalBombs[0].now, Clock::tick()) << "the record after two finished ones ran";
}

TEST_F(FieldObjectsTest, ResetEmptiesEverySequenceAndKeepsTheGrid)
{
    fieldObjects.create(cellGrid, BombKind::Normal, 1, 2, 0, 2);
    fieldObjects.create(cellGrid, BombKind::Mine, 1, 0, 2, 2);
    fieldObjects.createFalling(cellGrid, 0, 4, 0, 1, 1.7);
    fieldObjects.reset();
    EXPECT_TRUE(fieldObjects.normalBombs.empty() && fieldObjects.mines.empty() && fieldObjects.fallingBombs.empty());
    // The storage outlives the reset, so the next 16 falling bombs need no reallocation.
    EXPECT_GE(fieldObjects.fallingBombs.capacity(), 16u);
    EXPECT_EQ(cellGrid.codeAt(2, 0), CellCode::Bomb);

    // The pixel below is the top left of cell (2, 0), at 24 + 16 * 2 and 48. The grid still says
    // Bomb there, but without a record no bomb is drawn.
    scene.restore(SceneState::Ready);
    frame();
    EXPECT_EQ(pixel(56, 48), texel(TextureId::Stage1, 320, 0)) << "only the block is drawn there";
}

TEST_F(FieldObjectsTest, TickingBombIsDrawnAtItsCell)
{
    arena.blocks.clear();  // blocks are drawn over bombs
    cellGrid.setCode(4, 2, CellCode::Empty);
    fieldObjects.create(cellGrid, BombKind::Remote, 1, 4, 2, 2);
    scene.restore(SceneState::Ready);
    frame();
    // The top left of cell (4, 2), at 24 + 16 * 4 and 48 + 16 * 2. The remote bomb's picture row 6
    // starts at texel row 96.
    EXPECT_EQ(pixel(88, 80), texel(TextureId::Dan, 0, 96));
    EXPECT_EQ(pixel(103, 87), texel(TextureId::Dan, 15, 103));  // the countdown picture covers the rest
}

TEST_F(FieldObjectsTest, ASlideStopsShortOfPlayersInPlayOnly)
{
    Player& p2 = playerRoster.players[1];
    cellGrid.setCode(5, 6, CellCode::Empty);
    p2.col = 5;
    p2.row = 6;
    // The grid says Empty here, so only the player standing in the cell can close it.
    EXPECT_FALSE(Bomb::slideOpen(cellGrid, 5, 6, playerRoster.cellsInPlay()));
    p2.dying = true;
    EXPECT_FALSE(Bomb::slideOpen(cellGrid, 5, 6, playerRoster.cellsInPlay())) << "a falling player still stands there";
    p2.inPlay = false;
    EXPECT_TRUE(Bomb::slideOpen(cellGrid, 5, 6, playerRoster.cellsInPlay()))
        << "a player out of play no longer stands where he fell";
}

TEST_F(FieldObjectsTest, SlidingBombDrawsAtItsSlidePosition)
{
    Bomb b(cellGrid, BombKind::Normal, 1, 5, 5, 2);
    // At rest the position is the cell plus an offset in cells: 24 + 16 * (5 + 1) = 120 and 48 +
    // 16 * 5 = 128. Once slideDir is set, slideX and slideY are used as they are and the offset is
    // ignored.
    b.setDrawPos(1, 0);
    EXPECT_EQ(b.drawPos.x, 120.0f);
    EXPECT_EQ(b.drawPos.y, 128.0f);
    b.slideDir = Direction::Left;
    b.slideX = 99.5;
    b.slideY = 128.0;
    b.setDrawPos(1, 0);
    EXPECT_EQ(b.drawPos.x, 99.5f);
    EXPECT_EQ(b.drawPos.y, 128.0f);
}

}  // namespace
}  // namespace game_test
