#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

class MineTest : public FieldTest {
protected:
    static Bomb& layMine(int col, int row, int owner = 1) { return lay(BombKind::Mine, col, row, 2, owner); }
};

TEST_F(MineTest, ArmsAfter2100MsAndNeverGoesOffByItself)
{
    const Bomb& m = layMine(4, 4);
    struct Case {
        uint32_t at;
        int frame;
        CellCode cell;
    };
    const Case cases[] = {{0, 0, CellCode::Bomb},         {699, 0, CellCode::Bomb},       {700, 1, CellCode::Bomb},
                          {1399, 1, CellCode::Bomb},      {1400, 2, CellCode::Bomb},      {2099, 2, CellCode::Bomb},
                          {2100, 3, CellCode::ArmedMine}, {60000, 3, CellCode::ArmedMine}};
    uint32_t elapsed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        step(c.at - elapsed);
        elapsed = c.at;
        EXPECT_EQ(cellGrid.codeAt(4, 4), c.cell);
        EXPECT_EQ(pixel(88, 112), texel(TextureId::Dan, 16 * c.frame, 112));
        EXPECT_EQ(m.phase, BombPhase::Ticking);
    }
    EXPECT_EQ(sounds(SoundEffect::Explosion), 0);
}

TEST_F(MineTest, GoesOffUnderAPlayerOrInABlast)
{
    struct Case {
        const char* name;
        uint32_t age;      // ms after laying it
        CellCode written;  // by a player stepping on it, or by a blast
    };
    const Case cases[] = {
        {"stepped on once armed", 2200, CellCode::BlastCentre},
        {"blast before arming", 500, CellCode::BlastMiddle},
        {"blast once armed", 3000, CellCode::BlastTip},
    };
    Player& owner = playerRoster.players[0];
    Player& other = playerRoster.players[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sweepField();
        AudioLog::clear();
        lay(BombKind::Remote, 0, 10, 1, owner.id);  // a bomb of his is out too
        layMine(16, 0, other.id);                   // and the other's own mine lies elsewhere
        const Bomb& m = layMine(6, 4, owner.id);
        stepFor(c.age, 100);
        ASSERT_EQ(m.phase, BombPhase::Ticking);
        cellGrid.setCode(6, 4, c.written);
        step();
        EXPECT_EQ(m.phase, BombPhase::Blasting);
        EXPECT_EQ(rowCodes(4), "....TMCMT........") << "centred on the mine";
        EXPECT_FALSE(fieldObjects.mineLaidBy(owner.id));
        EXPECT_TRUE(fieldObjects.mineLaidBy(other.id)) << "only the owner may lay another";
        EXPECT_EQ(fieldObjects.bombsOutOf(owner.id), 1) << "a mine took no slot and frees none";
        EXPECT_EQ(sounds(SoundEffect::Explosion), 1);
        stepFor(700);
        EXPECT_EQ(fieldObjects.mines.size(), 1u) << "the other's mine is still out";
        EXPECT_EQ(fieldObjects.bombsOutOf(owner.id), 1);
    }
}

// He steps onto an armed mine and drops a bomb in that same frame: the mine
// goes off as it would without the bomb, and no bomb lies in its cell.
TEST_F(MineTest, BombDroppedOntoAnArmedMineDoesNotCancelIt)
{
    Player& p = playerRoster.players[0];
    p.startInvinciblePending = false;
    const Bomb& m = layMine(5, 10, 2);
    stepFor(2200, 100);
    ASSERT_EQ(cellGrid.codeAt(5, 10), CellCode::ArmedMine);
    p.x = 88;
    p.y = 200;
    p.updateCell();
    p.requestBomb(fieldObjects, cellGrid);
    ASSERT_TRUE(p.bombRequested);
    p.x = 104;  // into the mine's cell before the drop
    p.update(playerSurroundings(), true);
    EXPECT_TRUE(p.dying);
    EXPECT_TRUE(fieldObjects.normalBombs.empty());
    step();
    EXPECT_EQ(m.phase, BombPhase::Blasting);
    EXPECT_EQ(rowCodes(10), "...TMCMT.........");
}

}  // namespace
}  // namespace game_test
