/*
 * Follows bombs that come down from above the field: the fall, the landing, and what a blast or a
 * kick does in between. createFalling takes the landing cell at once, but the bomb reacts to
 * neither blast nor kick until falling turns false. The landing marks the cell again and sets
 * placedAt, from which the fuse then runs. Crossing blasts come from normal bombs in the same row
 * whose placedAt is moved back, so that they go off in the next update.
 */
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

class FallingBombTest : public FieldTest {
protected:
    // The reference points at the newest record, so it holds only until the sequence is changed in
    // a way that moves or removes it. The speed is in pixels per update, not per millisecond.
    FallingBomb& drop(int col, int row, int range = 1, double speed = 1.7)
    {
        fieldObjects.createFalling(cellGrid, 0, col, row, range, speed);
        return fieldObjects.fallingBombs.back();
    }
    // Updates until the bomb has landed; returns how many it took.
    int fallAll(const FallingBomb& b)
    {
        int updates = 0;
        while (b.falling && updates < 1000) {
            step();
            ++updates;
        }
        return updates;
    }
};

TEST_F(FallingBombTest, FallsFromAboveTheFieldOntoItsCell)
{
    struct Case {
        int row;
        double speed;
        int updates;
    };
    // The fall starts at y -16 and ends at 48 + 16 * row. Row 0 is 64 pixels away, so 64 / 1.7 =
    // 37.6 takes 38 updates and 64 / 5 = 12.8 takes 13. Row 10 is 224 away, giving 132 and 45.
    const Case cases[] = {{0, 1.7, 38}, {10, 1.7, 132}, {0, 5.0, 13}, {10, 5.0, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " at " << c.speed);
        sweepField();
        FallingBomb& b = drop(3, c.row, 1, c.speed);
        EXPECT_EQ(cellGrid.codeAt(3, c.row), CellCode::Bomb) << "taken before it lands";
        step();
        EXPECT_EQ(b.drawPos.x, 72.0f);
        EXPECT_EQ(b.drawPos.y, static_cast<float>(-16.0 + c.speed));
        // Emptied in mid-fall, so the mark found after the landing must have been written again.
        cellGrid.setCode(3, c.row, CellCode::Empty);
        // The extra 1 is the step made above, the first update of the fall.
        EXPECT_EQ(fallAll(b) + 1, c.updates);
        EXPECT_EQ(b.placedAt, Clock::tick());
        EXPECT_EQ(cellGrid.codeAt(3, c.row), CellCode::Bomb) << "marked again at the landing";
        // The last fall step can go past the cell: 38 * 1.7 = 64.6 puts y at 48.6 instead of 48.
        // The next update draws the bomb exactly in place.
        step();
        EXPECT_EQ(b.drawPos.y, static_cast<float>(cellTop(c.row))) << "then drawn at its cell";
    }
}

// Everybody can see where it will land: a half see-through shadow on the
// landing cell that grows, smallest to largest, as the bomb comes down.
TEST_F(FallingBombTest, ItsShadowGrowsOnTheLandingCellAsItFalls)
{
    constexpr uint32_t Black = 0xFF000000u;
    // Half transparency over black halves each colour channel, which equals tinting the texel with
    // mid grey.
    auto halfOverBlack = [](uint32_t texelValue) { return tinted(texelValue, 0xFF808080u); };
    const FallingBomb& b = drop(5, 8);
    std::vector<int> sizes;
    while (b.falling) {
        // The backdrop must be black again before each update, or the shadow would blend with the
        // previous picture and match no expected colour.
        renderer.sprite().clear(Black);
        step();
        if (b.drawPos.y + 16.0f > static_cast<float>(cellTop(8)))
            break;  // the bomb itself now covers the cell
        int size = -1;
        for (int k = 0; k < 4; ++k)
            if (cellPixel(5, 8, 8, 11) == halfOverBlack(texel(TextureId::Dan, 16 * k + 8, 139)))
                size = k;
        ASSERT_GE(size, 0) << "no shadow on the landing cell at y " << b.drawPos.y;
        EXPECT_EQ(cellPixel(4, 8, 8, 11), Black) << "nothing on the cell beside it";
        // Only changes are noted, so the final list 0, 1, 2, 3 also proves that no size is skipped
        // and none comes back.
        if (sizes.empty() || sizes.back() != size)
            sizes.push_back(size);
    }
    EXPECT_EQ(sizes, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FallingBombTest, FuseStartsAtTheLanding)
{
    const FallingBomb& b = drop(4, 10);
    fallAll(b);
    const uint32_t landed = b.placedAt;
    // 132 updates of 8 ms make 1056 ms, so a fuse counted from the drop would run out clearly too
    // early for the check below.
    EXPECT_GT(ticksBetween(fieldObjects.fallingBombs[0].animStart, landed), 1000) << "a long fall";
    while (b.phase == BombPhase::Ticking)
        step(1);
    EXPECT_EQ(ticksBetween(landed, Clock::tick()), 3001);
}

TEST_F(FallingBombTest, BlastsWhileItFallsAreIgnoredUntilItLands)
{
    struct Case {
        const char* name;
        uint32_t blastAge;  // how old the crossing blast is when the bomb lands
        bool goesOff;
    };
    const Case cases[] = {{"young blast", 100, true}, {"ended blast", 800, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweepField();
        const FallingBomb& b = drop(6, 10, 1, 1.7);  // 132 updates of 8 ms
        const uint32_t landsIn = 131 * FrameMs;
        // For the ended blast this waits 1048 - 800 = 248 ms, which leaves the blast time to burn
        // out before the landing.
        stepFor(landsIn - c.blastAge);
        ASSERT_TRUE(b.falling);
        fieldObjects.create(cellGrid, BombKind::Normal, 1, 4, 10, 3);
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3001;
        step();
        EXPECT_EQ(cellGrid.codeAt(6, 10), CellCode::BlastMiddle);
        EXPECT_EQ(b.phase, BombPhase::Ticking) << "not set off while falling";
        while (b.falling)
            step();
        EXPECT_EQ(cellGrid.codeAt(6, 10), CellCode::Bomb);
        // The landing has just written Bomb into the cell, so a blast still burning has to write
        // its code again before the bomb can react to it.
        step();
        step();
        EXPECT_EQ(b.phase, c.goesOff ? BombPhase::Blasting : BombPhase::Ticking);
    }
}

// A blast crosses the cell a hurry bomb falls onto and ends before it lands:
// the cell stays closed, so nobody walks in or drops a bomb there and the
// hurry does not pick it again, and one bomb lands there, not two.
TEST_F(FallingBombTest, ItsCellStaysClosedWhenABlastPassesBeforeTheLanding)
{
    const FallingBomb& b = drop(6, 10, 1, 1.7);
    fieldObjects.create(cellGrid, BombKind::Normal, 1, 4, 10, 3);
    fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3001;
    bool crossed = false;
    while (b.falling) {
        step();
        const CellCode code = cellGrid.codeAt(6, 10);
        crossed = crossed || isBlast(code);
        ASSERT_TRUE(code == CellCode::Bomb || isBlast(code)) << "the target reads " << static_cast<int>(code);
    }
    // Unless a blast was seen in the cell and had gone before the landing, the loop above would
    // prove nothing.
    ASSERT_TRUE(crossed);
    ASSERT_TRUE(fieldObjects.normalBombs.empty()) << "the blast ended before the landing";
    EXPECT_EQ(rowCodes(10), "......B..........");

    Player& p = playerRoster.players[0];
    p.col = 6;
    p.row = 10;
    p.requestBomb(fieldObjects, cellGrid);
    EXPECT_FALSE(p.bombRequested) << "no bomb dropped onto a landed one";
}

TEST_F(FallingBombTest, KickBeforeTheLandingTakesEffectAfterIt)
{
    FallingBomb& b = drop(4, 2);
    step();
    b.slideDir = Direction::Left;
    // The kick waits in slideDir while the bomb is in the air; the column must not change before
    // the landing.
    while (b.falling) {
        EXPECT_EQ(b.col, 4);
        step();
    }
    for (int i = 0; i < 100 && b.slideDir != std::nullopt; ++i)
        step();
    EXPECT_EQ(b.col, 0);
    EXPECT_EQ(rowCodes(2), "B................");
}

TEST_F(FallingBombTest, WideHurryBombReachesTheEdges)
{
    layRow(4, "..#..............");
    const FallingBomb& b = drop(8, 4, 20, 5.0);
    fallAll(b);
    // 376 updates of 8 ms, the first total past the 3000 ms fuse.
    stepFor(3008);
    ASSERT_EQ(b.phase, BombPhase::Blasting);
    // Range 20 outruns the field. The arm that meets the pillar in column 2 stops with a middle in
    // column 3, while arms that reach the edge end in a tip.
    EXPECT_EQ(rowCodes(4), "..#MMMMMCMMMMMMMT");
    EXPECT_EQ(columnCodes(8), "TMMMCMMMMMT");
}

}  // namespace
}  // namespace game_test
