/*
 * Puts single players through item pick-up, blasts, mines and bomb laying, then checks their
 * fields, the cell grid, the object lists and the recorded sounds. Most tests take a player from
 * standing(), write something into cell (4, 4) and call checkCell, update or requestBomb and
 * dropBomb directly, so no match has to run. The last test instead plays real frames with a key
 * press. Cases inside one test share the fixture's grid, lists and sound log, so each loop has to
 * reset whatever its checks count.
 */
#include "core/Timings.h"
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "core/Random.h"
#include "field/BombKind.h"
#include "platform/Clock.h"

namespace game_test {
namespace {

class PlayerActionsTest : public GameTest {
protected:
    // Player 1 standing exactly in cell (4, 4) of an empty field.
    static Player standing()
    {
        Player p(1);
        // Player 1's start corner, cell (0, 0), is at (24, 40) and cells are 16 pixels apart, so
        // 24 + 4 * 16 = 88 and 40 + 4 * 16 = 104.
        p.x = 88;
        p.y = 104;
        // x and y were written directly, so the cell has to be worked out again before a pick-up
        // or a bomb drop uses it.
        p.updateCell();
        // A pending start grace would turn into invincibility during play and hide the blasts
        // these tests rely on.
        p.startInvinciblePending = false;
        return p;
    }
};

// The defaults are a fresh player's values, so an expected result sets just the fields that
// change. effectOf fills the members by position, so their order must stay in step with its
// braces.
struct Effect {
    int32_t capacity = 1;
    double speed = 0.9;
    int32_t range = 2;
    BombKind kind = BombKind::Normal;
    bool shield = false;
    bool kick = false;
};

Effect effectOf(const Player& p) { return {p.bombCapacity, p.speed, p.blastRange, p.bombKind, p.hasShield, p.canKick}; }

void expectEffect(const Effect& got, const Effect& want)
{
    EXPECT_EQ(got.capacity, want.capacity);
    // Speed is reached by repeated steps of 0.3, which a double can't hold exactly, so it is
    // compared with a tolerance.
    EXPECT_NEAR(got.speed, want.speed, 1e-9);
    EXPECT_EQ(got.range, want.range);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(want.kind));
    EXPECT_EQ(got.shield, want.shield);
    EXPECT_EQ(got.kick, want.kick);
}

// What one item of each type does to a fresh player.
Effect freshAfter(ItemType type)
{
    Effect e;
    switch (type) {
    case ItemType::ExtraBomb: e.capacity = 2; break;
    case ItemType::SpeedUp: e.speed = 1.2; break;
    case ItemType::FireUp: e.range = 3; break;
    case ItemType::PiercingBomb: e.kind = BombKind::Piercing; break;
    case ItemType::RemoteBomb: e.kind = BombKind::Remote; break;
    case ItemType::Mine: e.kind = BombKind::Mine; break;
    case ItemType::Shield: e.shield = true; break;
    case ItemType::SpeedDown: e.speed = 0.6; break;
    case ItemType::Kick: e.kick = true; break;
    // Surprise changes nothing by itself here; the surprise test passes in the type that was
    // drawn.
    case ItemType::Surprise: break;
    }
    return e;
}

TEST_F(PlayerActionsTest, EachItemHasItsEffectAndIsTakenFromTheCell)
{
    // Covers the same nine values, 0 to 8, that the surprise test draws from.
    for (int t = 0; t <= 8; ++t) {
        const auto type = static_cast<ItemType>(t);
        SCOPED_TRACE(t);
        // Each type needs an empty item list and sound log, since the checks look at items[0] and
        // expect exactly one sound. The framework also runs SetUp and TearDown around the whole
        // body, so both must bear being called again in between.
        SetUp();
        Player p = standing();
        arena.items.push_back(Item(cellGrid, 4, 4, type));
        p.checkCell(playerSurroundings());
        expectEffect(effectOf(p), freshAfter(type));
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::Empty);
        // A taken item is only marked gone here; it is still in the list after checkCell, which is
        // why items[0] can be read.
        EXPECT_TRUE(arena.items[0].gone);
        EXPECT_EQ(sounds(SoundEffect::ItemTaken), 1);
        TearDown();
    }
}

TEST_F(PlayerActionsTest, SurpriseGivesTheEffectOfTheDrawnType)
{
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        seedRandom(seed);
        const auto drawn = static_cast<ItemType>(randomBelow(9));
        SCOPED_TRACE(static_cast<int>(drawn));
        // Seeding again with the same value makes the pick-up repeat the draw just made above.
        // This holds only while the item's type is the first number drawn after the seeding, from
        // the same range of 9.
        seedRandom(seed);
        cellGrid.clear();
        arena.items.clear();
        Player p = standing();
        arena.items.push_back(Item(cellGrid, 4, 4, ItemType::Surprise));
        p.checkCell(playerSurroundings());
        expectEffect(effectOf(p), freshAfter(drawn));
        EXPECT_TRUE(arena.items[0].gone);
    }
}

TEST_F(PlayerActionsTest, SpeedHasAFloorButNothingHasACeiling)
{
    struct Case {
        const char* name;
        double speed;
        ItemType type;
        int times;
        Effect after;
    };
    Effect slowest;
    // One step down from 0.5 would give 0.2, so the floor of 0.3 has to step in.
    slowest.speed = 0.3;
    Effect fast;
    // Five steps of 0.3 on top of 0.9 make 2.4, still below the limit.
    fast.speed = 2.4;
    Effect fastest;
    // Thirty steps would add up to 0.9 + 9.0 = 9.9, so the limit is what must come out.
    fastest.speed = timing::FastestSpeed;
    Effect manyBombs;
    // A fresh player has capacity 1 and range 2, so twenty items lead to 21 here and 22 below.
    manyBombs.capacity = 21;
    Effect longRange;
    longRange.range = 22;
    Effect lastKindWins;
    lastKindWins.kind = BombKind::Remote;
    const Case cases[] = {
        {"slow down from 0.5 stops at 0.3", 0.5, ItemType::SpeedDown, 1, slowest},
        {"and stays there", 0.5, ItemType::SpeedDown, 2, slowest},
        {"five speed-ups from 0.9", 0.9, ItemType::SpeedUp, 5, fast},
        {"thirty speed-ups stop under half a cell a frame", 0.9, ItemType::SpeedUp, 30, fastest},
        {"twenty extra bombs", 0.9, ItemType::ExtraBomb, 20, manyBombs},
        {"twenty fire-ups", 0.9, ItemType::FireUp, 20, longRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p = standing();
        p.speed = c.speed;
        for (int i = 0; i < c.times; ++i) {
            // Only the item list starts over; the player is kept for all rounds so that the
            // effects add up.
            arena.items.clear();
            arena.items.push_back(Item(cellGrid, 4, 4, c.type));
            p.checkCell(playerSurroundings());
        }
        expectEffect(effectOf(p), c.after);
    }

    Player p = standing();
    // Bomb kinds replace each other and don't combine, so the last one in this list decides the
    // result.
    for (ItemType t : {ItemType::Mine, ItemType::PiercingBomb, ItemType::RemoteBomb}) {
        arena.items.clear();
        arena.items.push_back(Item(cellGrid, 4, 4, t));
        p.checkCell(playerSurroundings());
    }
    expectEffect(effectOf(p), lastKindWins);
}

TEST_F(PlayerActionsTest, BurningItemCannotBeTaken)
{
    Player p = standing();
    arena.items.push_back(Item(cellGrid, 4, 4, ItemType::ExtraBomb));
    arena.items[0].burning = true;
    p.checkCell(playerSurroundings());
    EXPECT_EQ(p.bombCapacity, 1);
    EXPECT_FALSE(arena.items[0].gone);
    // The item's constructor already marked the cell, and a refused pick-up must leave that mark
    // alone.
    EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::Item);
    EXPECT_EQ(sounds(SoundEffect::ItemTaken), 0);
}

TEST_F(PlayerActionsTest, BlastCatchesHimUnlessShieldedOrInvincible)
{
    struct Case {
        CellCode code;
        bool shield, invincible;
        bool caught, shieldAfter, invincibleAfter;
    };
    // A shield is used up by any blast, even when he is already invincible, and leaves him
    // invincible. On an empty cell it is kept.
    const Case cases[] = {
        {CellCode::BlastCentre, false, false, true, false, false},
        {CellCode::BlastMiddle, false, false, true, false, false},
        {CellCode::BlastTip, false, false, true, false, false},
        {CellCode::BlastMiddle, true, false, false, false, true},
        {CellCode::BlastTip, false, true, false, false, true},
        {CellCode::BlastCentre, true, true, false, false, true},
        {CellCode::Empty, false, false, false, false, false},
        {CellCode::Empty, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.code) << " shield " << c.shield << " invincible "
                                        << c.invincible);
        AudioLog::clear();
        cellGrid.clear();
        Player p = standing();
        p.hasShield = c.shield;
        p.invincible = c.invincible;
        cellGrid.setCode(4, 4, c.code);
        // Moves the clock past the player's creation, so a time stamp taken earlier can't pass for
        // one set by checkCell.
        Clock::advance(5);
        p.checkCell(playerSurroundings());
        EXPECT_EQ(p.dying, c.caught);
        EXPECT_EQ(p.hasShield, c.shieldAfter);
        EXPECT_EQ(p.invincible, c.invincibleAfter);
        EXPECT_EQ(sounds(SoundEffect::PlayerCaught), c.caught ? 1 : 0);
        if (c.caught) {
            EXPECT_EQ(p.animStart, Clock::tick());
        }
        if (c.shield && c.code != CellCode::Empty) {
            EXPECT_EQ(p.invincibleSince, Clock::tick()) << "the shield starts a fresh grace";
        }
    }
}

TEST_F(PlayerActionsTest, ShieldBuysFourSecondsThenTheNextBlastCatches)
{
    scene.restore(SceneState::Play);
    renderer.sprite().begin();
    Player p = standing();
    p.hasShield = true;
    cellGrid.setCode(4, 4, CellCode::BlastMiddle);
    p.update(playerSurroundings(), true);
    // The clock has not moved since the update that used up the shield, so this is the tick the
    // grace began.
    const uint32_t since = Clock::tick();
    EXPECT_FALSE(p.dying);
    EXPECT_TRUE(p.invincible);
    // The blast stays in the cell all along. The last pass updates at 4000 ms or later: that
    // update ends the grace without catching him yet, and the one a frame later does.
    while (ticksBetween(since, Clock::tick()) < 4000) {
        Clock::advance(FrameMs);
        p.update(playerSurroundings(), true);
        ASSERT_FALSE(p.dying) << ticksBetween(since, Clock::tick());
    }
    EXPECT_FALSE(p.invincible);
    Clock::advance(FrameMs);
    p.update(playerSurroundings(), true);
    EXPECT_TRUE(p.dying);
    EXPECT_EQ(sounds(SoundEffect::PlayerCaught), 1);
}

TEST_F(PlayerActionsTest, SteppingOnAnArmedMineSetsItOff)
{
    for (bool invincible : {false, true}) {
        SCOPED_TRACE(invincible);
        cellGrid.clear();
        Player p = standing();
        p.invincible = invincible;
        cellGrid.setCode(4, 4, CellCode::ArmedMine);
        p.checkCell(playerSurroundings());
        // The mine turns into a blast within the same checkCell, which also decides whether he is
        // caught. Invincibility saves him but doesn't keep the mine from going off.
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::BlastCentre);
        EXPECT_EQ(p.dying, !invincible);
    }
}

TEST_F(PlayerActionsTest, BombRequestNeedsRoomAndAnEmptyCell)
{
    struct Case {
        const char* name;
        int onField, capacity;
        CellCode cell;
        bool accepted;
    };
    // A request needs both fewer bombs out than the capacity and an empty cell. One out of two
    // passes, as 1 < 2; one out of one fails.
    const Case cases[] = {
        {"room and empty", 0, 1, CellCode::Empty, true},          {"one of two out", 1, 2, CellCode::Empty, true},
        {"capacity reached", 1, 1, CellCode::Empty, false},       {"standing on a bomb", 0, 1, CellCode::Bomb, false},
        {"standing in a blast", 0, 1, CellCode::BlastTip, false}, {"standing on an item", 0, 1, CellCode::Item, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cellGrid.clear();
        fieldObjects.reset();
        Player p = standing();
        // These bombs lie in row 0 from column 10 on, away from cell (4, 4), so they affect the
        // count and not the cell under test.
        for (int i = 0; i < c.onField; ++i)
            fieldObjects.create(cellGrid, BombKind::Remote, p.id, 10 + 2 * i, 0, 1);
        p.bombCapacity = c.capacity;
        cellGrid.setCode(4, 4, c.cell);
        p.requestBomb(fieldObjects, cellGrid);
        EXPECT_EQ(p.bombRequested, c.accepted);
    }
}

TEST_F(PlayerActionsTest, DropPlacesHisKindWithHisRangeAndCountsIt)
{
    struct Case {
        BombKind kind;
        // Points into fieldObjects, so the size is read after the drop; this needs SetUp to keep
        // the same object in place.
        const std::vector<Bomb>* sequence;
    };
    const Case cases[] = {
        {BombKind::Normal, &fieldObjects.normalBombs},
        {BombKind::Piercing, &fieldObjects.piercingBombs},
        {BombKind::Remote, &fieldObjects.remoteBombs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SetUp();
        Player p = standing();
        p.bombKind = c.kind;
        p.blastRange = 5;
        p.requestBomb(fieldObjects, cellGrid);
        p.dropBomb(playerSurroundings());
        ASSERT_EQ(c.sequence->size(), 1u);
        const Bomb& b = c.sequence->front();
        EXPECT_EQ(b.owner, 1);
        EXPECT_EQ(b.col, 4);
        EXPECT_EQ(b.row, 4);
        EXPECT_EQ(b.range, 5);
        EXPECT_EQ(cellGrid.codeAt(4, 4), CellCode::Bomb);
        EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 1);
        EXPECT_FALSE(p.bombRequested);
        EXPECT_EQ(sounds(SoundEffect::BombDropped), 1);

        // Full now: the next press is dropped, not kept for later.
        p.dropBomb(playerSurroundings());
        // With the cell emptied, the used-up capacity of 1 is the only reason left to refuse the
        // request.
        cellGrid.setCode(4, 4, CellCode::Empty);
        p.requestBomb(fieldObjects, cellGrid);
        // A blasting bomb no longer counts against the capacity, so dropBomb now has room. It must
        // still lay nothing, because the refused press left no request behind.
        fieldObjects.bombsOf(c.kind).front().phase = BombPhase::Blasting;  // its slot is free again
        p.dropBomb(playerSurroundings());
        EXPECT_EQ(c.sequence->size(), 1u);
        EXPECT_EQ(sounds(SoundEffect::BombDropped), 1);
        TearDown();
    }
}

TEST_F(PlayerActionsTest, OneMineAtATimeAndNormalBombsMeanwhile)
{
    Player p = standing();
    p.bombKind = BombKind::Mine;
    p.bombCapacity = 3;
    // Moves him by column alone, leaving x as it was. Each call uses a new column, because the
    // cell of an earlier bomb is no longer empty and would refuse the request.
    auto dropAt = [&](int col) {
        p.col = col;
        p.requestBomb(fieldObjects, cellGrid);
        p.dropBomb(playerSurroundings());
    };
    dropAt(4);
    EXPECT_EQ(fieldObjects.mines.size(), 1u);
    EXPECT_TRUE(fieldObjects.mineLaidBy(p.id));
    EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 0) << "a mine is not counted";

    // His kind is still Mine, but with one already lying the drop falls back to a normal bomb,
    // which does count.
    dropAt(6);
    EXPECT_EQ(fieldObjects.mines.size(), 1u);
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
    EXPECT_EQ(fieldObjects.normalBombs[0].col, 6);
    EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 1);

    // A blasting mine stays in the list but no longer blocks a new one, so the next is appended at
    // index 1.
    fieldObjects.mines[0].phase = BombPhase::Blasting;  // the mine has gone off
    dropAt(8);
    EXPECT_EQ(fieldObjects.mines.size(), 2u);
    EXPECT_EQ(fieldObjects.mines[1].col, 8);
    EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 1);
    EXPECT_EQ(sounds(SoundEffect::BombDropped), 3);
}

TEST_F(PlayerActionsTest, StayingOnHisOwnBombHeIsCaughtUnlessStillInTheStartGrace)
{
    for (bool grace : {false, true}) {
        SCOPED_TRACE(grace);
        SetUp();
        startNewGameFromTitle();
        scene.restore(SceneState::Play);
        matchClock.clockTick = Clock::tick();
        Player& p = playerRoster.players[0];
        // If left pending, the grace starts with the first frame of play, the same one that lays
        // the bomb.
        p.startInvinciblePending = grace;
        setKey(KeyCode::R, true);
        frame();
        ASSERT_EQ(cellGrid.codeAt(0, 0), CellCode::Bomb);
        EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 1);
        setKey(KeyCode::R, false);
        const uint32_t dropped = Clock::tick();
        // The bomb goes off at 3000 ms or later and the grace lasts 4000 ms, so stopping at 3800
        // ms sees the explosion while the grace still holds.
        while (ticksBetween(dropped, Clock::tick()) < 3800 && !p.dying)
            frame();
        EXPECT_EQ(p.dying, !grace);
        EXPECT_EQ(sounds(SoundEffect::PlayerCaught), grace ? 0 : 1);
        EXPECT_EQ(fieldObjects.bombsOutOf(p.id), 0) << "the bomb came back at its explosion";
        if (!grace) {
            EXPECT_GE(ticksBetween(dropped, Clock::tick()), 3000);
        }
        TearDown();
    }
}

}  // namespace
}  // namespace game_test
