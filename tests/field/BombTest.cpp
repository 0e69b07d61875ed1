/*
 * Follows a laid bomb through fuse, animation, blast, chain and slide. A test lays bombs, sets
 * slideDir for a kick or writes a blast code by hand, moves the clock with step or stepFor, and
 * reads back records, grid codes and drawn pixels. The grid links the bombs: a blast writes its
 * codes into cells, and a bomb at rest that finds one in its own cell goes off. Loops that lay new
 * bombs for each case must empty the field first, and the sound log too if they count sounds.
 */
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

class BombTest : public FieldTest {
protected:
    // With the default range of 2 a free blast covers two cells each way, a middle and then a tip,
    // so rows read TMCMT around the centre.
    static Bomb& dropNormal(int col, int row, int range = 2) { return lay(BombKind::Normal, col, row, range); }
    // The texel of the bomb picture that lands at the top-left of the cell.
    static uint32_t imageAt(int col, int row) { return cellPixel(col, row); }
};

TEST_F(BombTest, FuseSetsOffOnTheFirstUpdateAfterThreeSeconds)
{
    struct Case {
        BombKind kind;
        // A pointer, because the checks have to read the sequence as it stands after create and
        // after each update.
        const std::vector<Bomb>* sequence;
    };
    const Case cases[] = {{BombKind::Normal, &fieldObjects.normalBombs},
                          {BombKind::Piercing, &fieldObjects.piercingBombs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Both cases use cell (4, 4). The end of the loop has already checked that the bomb's
        // record is gone, so only the grid and the sound log need emptying.
        cellGrid.clear();
        AudioLog::clear();
        fieldObjects.create(cellGrid, c.kind, 1, 4, 4, 2);
        step(3000);
        EXPECT_EQ(c.sequence->front().phase, BombPhase::Ticking) << "exactly 3000 ms is not enough";
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::Bomb);
        // This makes the age 3001 ms, the first value past the fuse. The comparison is strict, so
        // 3000 itself still ticks.
        step(1);
        EXPECT_EQ(c.sequence->front().phase, BombPhase::Blasting);
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::BlastCentre);
        EXPECT_EQ(sounds(SoundEffect::Explosion), 1);
        EXPECT_EQ(sounds(SoundEffect::SetOffByBlast), 0);
        stepFor(700);
        EXPECT_TRUE(c.sequence->empty());
    }
}

TEST_F(BombTest, TickingAnimationCyclesFourFramesOfItsRow)
{
    // Columns 2, 4 and 6 let one index give both the cell, 2 + 2 * k, and the picture row, 4 + k.
    // For the remote bomb k is 2: column 6 and texel row 96.
    lay(BombKind::Normal, 2, 2);
    lay(BombKind::Piercing, 4, 2);
    lay(BombKind::Remote, 6, 2);
    struct Case {
        uint32_t at;  // ms since the drop
        int frame;
    };
    // At 1000 ms the cycle restarts: frame 3 is shown once more, then 0.
    const Case cases[] = {{0, 0},   {249, 0},  {250, 1},  {499, 1},  {500, 2},  {749, 2},  {750, 3},
                          {999, 3}, {1000, 3}, {1001, 0}, {1250, 1}, {1999, 3}, {2000, 3}, {2008, 0}};
    // The later entries fix where the new cycle counts from: 1250 already shows frame 1, so the
    // 250 ms run from 1000 and not from 1001.
    uint32_t elapsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Times count from the drop, so the clock moves by the difference only, 249 ms from 250 to
        // 499. The table must stay in ascending order, or the unsigned subtraction wraps round.
        step(c.at - elapsed);
        elapsed = c.at;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(imageAt(2 + 2 * k, 2), texel(TextureId::Dan, 16 * c.frame, 16 * (4 + k))) << "kind " << k;
    }
}

TEST_F(BombTest, RemoteBombWaitsForItsTriggerOrABlast)
{
    // Any of the three blast codes sets off a remote bomb at rest. For a sliding one only the
    // centre counts, as RemoteBombSlidesOnUnlessItsCellHoldsACentre checks.
    for (CellCode written : {CellCode::BlastCentre, CellCode::BlastMiddle, CellCode::BlastTip}) {
        SCOPED_TRACE(static_cast<int>(written));
        sweepField();
        AudioLog::clear();
        lay(BombKind::Remote, 4, 4);
        // 200 updates of 100 ms, far beyond the 3000 ms after which a normal bomb goes off.
        stepFor(20000, 100);
        ASSERT_EQ(fieldObjects.remoteBombs.size(), 1u);
        EXPECT_EQ(fieldObjects.remoteBombs[0].phase, BombPhase::Ticking) << "no fuse";
        EXPECT_EQ(sounds(SoundEffect::Explosion), 0);

        cellGrid.setCode(4, 4, written);
        step();
        EXPECT_EQ(fieldObjects.remoteBombs[0].phase, BombPhase::Blasting);
        EXPECT_EQ(rowCodes(4), "..TMCMT..........");
        ASSERT_EQ(AudioLog::events().size(), 2u);
        EXPECT_EQ(AudioLog::events()[0].id, SoundEffect::SetOffByBlast) << "its own sound first";
        EXPECT_EQ(AudioLog::events()[1].id, SoundEffect::Explosion);
    }
}

TEST_F(BombTest, ChainReachesLaterBombsInTheSameFrameAndEarlierOnesInTheNext)
{
    // Sequence order: normal (0), normal (1), piercing. The normal at index 1
    // goes off first; the one before it waits a frame, the piercing one does not.
    layRow(4, ".................");
    lay(BombKind::Normal, 2, 4);
    Clock::advance(1000);
    lay(BombKind::Normal, 4, 4);
    lay(BombKind::Piercing, 6, 4);
    // Taken only after both normal bombs are laid, as a growing vector could move the record and
    // leave the reference dangling.
    Bomb& early = fieldObjects.normalBombs[0];
    early.placedAt = Clock::tick();  // keeps its own fuse out of the way
    // Past its fuse, so it goes off in the next update. Its range of 2 reaches columns 2 and 6,
    // where the other two lie.
    fieldObjects.normalBombs[1].placedAt = Clock::tick() - 3001;

    // Bombs are updated one after another. Index 0 has had its turn when the blast is written into
    // its cell, while the piercing bomb comes later and finds the code at once.
    step();
    EXPECT_EQ(fieldObjects.normalBombs[1].phase, BombPhase::Blasting);
    EXPECT_EQ(fieldObjects.piercingBombs[0].phase, BombPhase::Blasting) << "later in the order: same frame";
    EXPECT_EQ(fieldObjects.normalBombs[0].phase, BombPhase::Ticking) << "earlier in the order: next frame";
    step();
    EXPECT_EQ(fieldObjects.normalBombs[0].phase, BombPhase::Blasting);
    EXPECT_EQ(sounds(SoundEffect::Explosion), 3);
}

// A bomb at rest in (4, 4), kicked to the right from (3, 4), and what stops it.
TEST_F(BombTest, KickedBombSlidesUntilSomethingStopsIt)
{
    struct Case {
        const char* name;
        const char* row;  // row 4 before the bomb is placed
        int playerCol;    // -1: nobody in the row
        int restCol;
        const char* after;  // row 4 once it is at rest
    };
    const Case cases[] = {
        {"pillar", ".......#.........", -1, 6, "......B#........."},
        {"soft block", "........S........", -1, 7, ".......BS........"},
        {"bomb", ".........B.......", -1, 8, "........BB......."},
        {"armed mine", ".....A...........", -1, 4, "....BA..........."},
        {"blast", "......M..........", -1, 5, ".....BM.........."},
        {"player", "..........", 9, 8, "........B........"},
        {"edge", ".................", -1, 16, "................B"},
        {"items", ".....I.I.........", -1, 16, "................B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweepField();
        std::string row = c.row;
        // Pads a short picture with empty cells to the full width; the player row has only 10
        // characters.
        row.resize(GridColumns, '.');
        layRow(4, row);
        // When nobody is wanted in the row, the second player is parked at (16, 10), away from row
        // 4.
        playerRoster.players[1].col = c.playerCol >= 0 ? c.playerCol : 16;
        playerRoster.players[1].row = c.playerCol >= 0 ? 4 : 10;
        Bomb& b = dropNormal(4, 4);
        b.slideDir = Direction::Right;
        int updates = 0;
        // The cap turns a bomb that does not stop into a failed check instead of a hanging test.
        // The longest slide here, 12 cells, needs about 110 updates.
        while (b.slideDir != std::nullopt && updates < 400) {
            step();
            ++updates;
        }
        EXPECT_EQ(b.col, c.restCol);
        EXPECT_EQ(b.row, 4);
        // Settled exactly on its cell: column 6 gives 16 * 6 + 24 = 120, where 24 is the left edge
        // of column 0.
        EXPECT_EQ(b.slideX, 16.0 * c.restCol + 24.0);
        EXPECT_EQ(rowCodes(4), c.after);
        EXPECT_EQ(b.phase, BombPhase::Ticking);
        // 9 updates a cell, and the one that settles.
        EXPECT_LE(updates, 9 * (c.restCol - 4) + 2);
        EXPECT_GE(updates, 9 * (c.restCol - 4));
    }
}

// A bomb in (8, 5) kicked each way comes to rest before a pillar or at the
// field's edge, and goes off there once its fuse has run out.
TEST_F(BombTest, KickedBombRestsInTheLastFreeCellOfEachDirection)
{
    struct Case {
        const char* name;
        std::optional<Direction> dir;
        int pillarCol, pillarRow;  // -1: none, the edge stops it
        int restCol, restRow;
    };
    const Case cases[] = {
        {"left", Direction::Left, 5, 5, 6, 5},
        {"right", Direction::Right, 11, 5, 10, 5},
        {"up", Direction::Up, 8, 2, 8, 3},
        {"down", Direction::Down, 8, 8, 8, 7},
        {"up to the edge", Direction::Up, -1, -1, 8, 0},
        {"down to the edge", Direction::Down, -1, -1, 8, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweepField();
        if (c.pillarCol >= 0)
            cellGrid.setCode(c.pillarCol, c.pillarRow, CellCode::Pillar);
        Bomb& b = dropNormal(8, 5, 1);
        b.slideDir = c.dir;
        int updates = 0;
        while (b.slideDir != std::nullopt && updates < 400) {
            step();
            ++updates;
        }
        // A bomb still on the move has no rest cell to compare, so this case ends here and the
        // next one starts from a swept field.
        if (b.slideDir != std::nullopt) {
            ADD_FAILURE() << "never comes to rest";
            continue;
        }
        EXPECT_EQ(b.col, c.restCol);
        EXPECT_EQ(b.row, c.restRow);
        EXPECT_EQ(b.slideX, 16.0 * c.restCol + 24.0);
        EXPECT_EQ(b.slideY, 16.0 * c.restRow + 48.0);
        EXPECT_EQ(cellGrid.codeAt(c.restCol, c.restRow), CellCode::Bomb);
        EXPECT_EQ(cellGrid.codeAt(8, 5), CellCode::Empty) << "the cell it left";
        EXPECT_EQ(imageAt(c.restCol, c.restRow), texel(TextureId::Dan, 16 * b.frame, 64)) << "drawn at its cell";

        // The count goes on from the slide. At 8 ms each, update 375 makes the age exactly 3000 ms
        // and the 376th sets the bomb off, well inside the cap.
        while (b.phase == BombPhase::Ticking && updates < 1000) {
            step();
            ++updates;
        }
        EXPECT_EQ(b.phase, BombPhase::Blasting);
        EXPECT_GT(ticksBetween(b.placedAt, Clock::tick()), 3000) << "by its fuse";
        EXPECT_EQ(b.col, c.restCol);
        EXPECT_EQ(b.row, c.restRow);
        EXPECT_EQ(cellGrid.codeAt(c.restCol, c.restRow), CellCode::BlastCentre);
    }
}

// A centre code in its cell stops a sliding remote bomb; the other blast
// codes do not.
TEST_F(BombTest, RemoteBombSlidesOnUnlessItsCellHoldsACentre)
{
    struct Case {
        CellCode written;
        int restCol;
    };
    const Case cases[] = {{CellCode::BlastCentre, 3}, {CellCode::BlastMiddle, 16}, {CellCode::BlastTip, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.written));
        sweepField();
        lay(BombKind::Remote, 2, 0);
        Bomb& b = fieldObjects.remoteBombs.back();
        b.slideDir = Direction::Right;
        // The bomb first reaches column 3 untouched, so a stop there is the work of the code
        // written below, and column 16 means it ran on to the edge.
        while (b.col != 3)
            step();
        // Written again before every update, as each slide step marks its cell.
        int updates = 0;
        while (b.slideDir != std::nullopt && updates < 400) {
            cellGrid.setCode(b.col, 0, c.written);
            step();
            ++updates;
        }
        EXPECT_EQ(b.col, c.restCol);
        EXPECT_EQ(b.slideX, 16.0 * c.restCol + 24.0);
    }
}

TEST_F(BombTest, RemoteBombSlidesWhateverItsAge)
{
    lay(BombKind::Remote, 2, 0);
    Bomb& b = fieldObjects.remoteBombs.back();
    // Older than the age at which a sliding normal bomb has to settle and go off. The remote one
    // still covers the 14 cells to the edge, some 126 updates.
    step(5000);
    b.slideDir = Direction::Right;
    for (int i = 0; i < 200 && b.slideDir != std::nullopt; ++i)
        step();
    EXPECT_EQ(b.col, 16);
    EXPECT_EQ(b.phase, BombPhase::Ticking);
}

TEST_F(BombTest, SlidingBombTakesOverAnItemsCell)
{
    layRow(2, "..I..............");
    Bomb& b = dropNormal(0, 2);
    b.slideDir = Direction::Right;
    while (b.col != 2)
        step();
    EXPECT_EQ(rowCodes(2), "..B..............");
    arena.updateBlocksAndItems(gameRandom);
    EXPECT_TRUE(arena.items.empty()) << "the item under the bomb is gone";
    while (b.col != 3)
        step();
    EXPECT_EQ(rowCodes(2), "...B.............") << "and its cell is freed behind the bomb";
}

TEST_F(BombTest, BlockedKickSettlesAtOnceAndFreesTheKickersCell)
{
    // Column 3 carries only the mark, and the blocked kick must still free it. A cell in which
    // another bomb was laid keeps its mark, as SlideOnlyClearsTheMarkItLeft checks with (6, 8).
    layRow(4, "...B.#...........");  // the kicker's cell (3) still holds a Bomb mark
    Bomb& b = dropNormal(4, 4);
    b.slideDir = Direction::Right;
    step();
    EXPECT_EQ(b.slideDir, std::nullopt);
    EXPECT_EQ(b.col, 4);
    EXPECT_FALSE(b.slideUninit);
    EXPECT_EQ(rowCodes(4), "....B#...........");
    EXPECT_EQ(imageAt(4, 4), texel(TextureId::Dan, 0, 64)) << "drawn at its cell";
}

TEST_F(BombTest, FuseRunningOutWhileSlidingWaitsForRest)
{
    Bomb& b = dropNormal(2, 0);
    // This leaves 13 updates of 8 ms: 2900 + 13 * 8 = 3004 is the first age past 3000. At about 9
    // updates a cell the bomb gets from column 2 into column 3 by then.
    step(2900);
    b.slideDir = Direction::Right;
    int updates = 0;
    while (b.phase == BombPhase::Ticking && updates < 100) {
        // A ticking bomb must still be sliding here, so settling and going off have to happen in
        // one and the same update.
        EXPECT_TRUE(b.slideDir != std::nullopt || updates == 0);
        step();
        ++updates;
    }
    EXPECT_EQ(b.phase, BombPhase::Blasting);
    EXPECT_GT(ticksBetween(b.placedAt, Clock::tick()), 3000);
    EXPECT_EQ(b.col, 3) << "about 100 ms of sliding, then settled into the cell it is in";
    EXPECT_EQ(b.slideX, 72.0);
    EXPECT_EQ(rowCodes(0), ".TMCMT...........");
}

TEST_F(BombTest, BlastCoveringASlidingBombWaitsForRest)
{
    layRow(6, "....#............");
    Bomb& b = dropNormal(0, 6);
    b.slideDir = Direction::Right;
    step();
    step();
    // Written between two updates, the code is overwritten by the next slide step. It is not
    // remembered either: the bomb still ticks once at rest and needs a new code to go off.
    cellGrid.setCode(b.col, 6, CellCode::BlastMiddle);
    step();
    EXPECT_EQ(b.phase, BombPhase::Ticking);
    EXPECT_EQ(cellGrid.codeAt(b.col, 6), CellCode::Bomb) << "each slide step marks its cell again";
    while (b.slideDir != std::nullopt)
        step();
    EXPECT_EQ(b.phase, BombPhase::Ticking);
    cellGrid.setCode(b.col, 6, CellCode::BlastMiddle);
    step();
    EXPECT_EQ(b.phase, BombPhase::Blasting);
}

TEST_F(BombTest, SlideOnlyClearsTheMarkItLeft)
{
    // Turned upwards after its centre crossed into column 3: the cell behind
    // it now is the pillar at (3, 3).
    layRow(3, "...#.............");
    Bomb& turned = dropNormal(2, 2);
    turned.slideDir = Direction::Right;
    // slideX is the bomb's left edge. It starts at 56, and at 64 the centre, 8 further on, reaches
    // 72, where column 3 begins.
    while (turned.slideX < 64.0)
        step();
    turned.slideDir = Direction::Up;
    step();
    EXPECT_EQ(cellGrid.codeAt(3, 3), CellCode::Pillar);

    // The kicker stands on his own new bomb and kicks the one beside it.
    Bomb& own = dropNormal(6, 8);
    Bomb& kicked = dropNormal(7, 8);
    kicked.slideDir = Direction::Right;
    step();
    // This is the cell behind the kicked bomb, but the mark belongs to the other bomb, so the
    // slide must leave it alone.
    EXPECT_EQ(cellGrid.codeAt(6, 8), CellCode::Bomb);
    EXPECT_EQ(own.col, 6);
}

// Kicked towards each other in the same frame, they meet in the middle and
// each stays in a cell of its own.
TEST_F(BombTest, BombsKickedTowardsEachOtherStopAgainstEachOther)
{
    layRow(4, ".................");
    Bomb& a = dropNormal(3, 4);
    // Both references point into the same vector, so it must have room for this bomb without
    // moving the first record.
    Bomb& b = dropNormal(7, 4);
    a.slideDir = Direction::Right;
    b.slideDir = Direction::Left;
    // Column 5 is two cells from either start. The bomb laid first is updated first and takes it,
    // so the other finds it occupied and rests in column 6.
    for (int i = 0; i < 100 && (a.slideDir != std::nullopt || b.slideDir != std::nullopt); ++i)
        step();
    EXPECT_EQ(a.slideDir, std::nullopt);
    EXPECT_EQ(b.slideDir, std::nullopt);
    EXPECT_EQ(a.col, 5);
    EXPECT_EQ(b.col, 6);
    EXPECT_EQ(a.slideX, 104.0);
    EXPECT_EQ(b.slideX, 120.0);
    EXPECT_EQ(rowCodes(4), ".....BB..........");
}

TEST_F(BombTest, PlayerOutOfPlayNoLongerStopsAKickedBomb)
{
    Player& out = playerRoster.players[1];
    out.col = 9;
    out.row = 4;
    // With inPlay still true the bomb would rest in column 8, as in the player case of
    // KickedBombSlidesUntilSomethingStopsIt.
    out.inPlay = false;
    Bomb& b = dropNormal(4, 4);
    b.slideDir = Direction::Right;
    for (int i = 0; i < 200 && b.slideDir != std::nullopt; ++i)
        step();
    EXPECT_EQ(b.col, 16);
    EXPECT_EQ(rowCodes(4), "................B");
}

}  // namespace
}  // namespace game_test
