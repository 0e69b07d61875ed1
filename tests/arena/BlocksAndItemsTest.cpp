/*
 * Takes breaking blocks and dropped items through their timed lives and checks that the arena's
 * lists, the grid codes and the drawn pixels agree. The tests set the clock by hand to the ticks
 * on either side of a change. A timer starts in the update that first sees the breaking or burning
 * flag, so one update has to run between setting the flag and moving the clock. The drop test
 * works on a single block without a frame, and the last test calls only the arena's update.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <map>

#include "core/Random.h"
#include "platform/Clock.h"

namespace game_test {
namespace {

class BlocksAndItemsTest : public GameTest {
protected:
    // The new game has to come first, as it builds the field the tests change; the scene is then
    // put into Ready.
    void SetUp() override
    {
        GameTest::SetUp();
        startNewGameFromTitle();
        scene.restore(SceneState::Ready);
    }
};

TEST_F(BlocksAndItemsTest, BrokenBlockCrumblesThenFreesItsCell)
{
    // Fixed block (2, 0), drawn at (56, 48).
    Block& first = arena.blocks[0];
    ASSERT_EQ(first.col, 2);
    first.breaking = true;
    frame();
    const uint32_t start = arena.blocks[0].breakStart;
    EXPECT_EQ(start, Clock::tick());
    const size_t before = arena.blocks.size();

    struct Band {
        int32_t at;
        int tileX;
    };
    // Each tile lasts 200 ticks and the next lies 16 pixels further right, so 199 still shows 336
    // and 200 shows 352. The last tile stays until 799, and the cell keeps its SoftBlock code all
    // that time.
    const Band bands[] = {{0, 336}, {199, 336}, {200, 352}, {400, 368}, {600, 384}, {799, 384}};
    for (const Band& b : bands) {
        SCOPED_TRACE(b.at);
        Clock::set(start + static_cast<uint32_t>(b.at));
        runFrame();
        EXPECT_EQ(arena.blocks.size(), before);
        EXPECT_EQ(cellGrid.codeAt(2, 0), CellCode::SoftBlock);
        EXPECT_EQ(pixel(56, 48), texel(TextureId::Stage1, b.tileX, 0));
    }

    Clock::set(start + 800);
    runFrame();
    EXPECT_EQ(arena.blocks.size(), before - 1);
    // The drop is random, so either code is right, but it must match the item list: an Item code
    // without an item, or the reverse, fails.
    const CellCode after = cellGrid.codeAt(2, 0);
    EXPECT_TRUE(after == CellCode::Empty || after == CellCode::Item);
    EXPECT_EQ(after == CellCode::Item, !arena.items.empty());
    // Drawn on the frame it goes, under the item it may have left.
    if (arena.items.empty())
        EXPECT_EQ(pixel(56, 48), texel(TextureId::Stage1, 384, 0));
    else
        EXPECT_EQ(pixel(56, 48), texel(TextureId::Item, 16 * arena.items[0].frameColumn, 16 * arena.items[0].frameRow));
}

// Guards the removal of neighbours in one pass: a loop that stepped on after erasing block 0 would
// skip block 1. The field starts with 108 blocks, so 106 remain and the former third is now first.
TEST_F(BlocksAndItemsTest, TwoBlocksBreakingTogetherAreBothErased)
{
    arena.blocks[0].breaking = true;
    arena.blocks[1].breaking = true;
    const int thirdCol = arena.blocks[2].col;
    frame();
    Clock::advance(800);
    runFrame();
    EXPECT_EQ(arena.blocks.size(), 106u);
    EXPECT_EQ(arena.blocks[0].col, thirdCol);
}

TEST_F(BlocksAndItemsTest, DropsFollowTheTable)
{
    std::map<ItemType, int> counts;
    int none = 0;
    const int trials = 23000;
    // A fixed seed makes the counts the same on every run, so the tolerances below cannot fail by
    // chance from one run to the next.
    seedRandom(4242);
    for (int i = 0; i < trials; ++i) {
        arena.items.clear();
        Block b(cellGrid, arena.stageTexture, 0, 0);
        b.breaking = true;
        b.breakStartPending = false;
        // Set 900 ticks back, past the 800 at which a block goes, so a single animateBreak() call
        // finishes the break. The block's own now is filled in by hand because no arena update
        // does it here.
        b.breakStart = Clock::tick() - 900;
        b.now = Clock::tick();
        b.animateBreak(cellGrid, gameRandom, arena.items);
        ASSERT_TRUE(b.removed);
        if (arena.items.empty())
            ++none;
        else
            ++counts[arena.items[0].type];
    }
    // About a third of the blocks leave nothing: 7666 of 23000, give or take 460.
    EXPECT_NEAR(none, trials / 3, trials / 50);
    const int dropped = trials - none;
    const std::pair<ItemType, int> expected[] = {
        {ItemType::ExtraBomb, 5},  {ItemType::FireUp, 4},   {ItemType::SpeedUp, 4}, {ItemType::PiercingBomb, 2},
        {ItemType::RemoteBomb, 2}, {ItemType::Mine, 2},     {ItemType::Shield, 1},  {ItemType::SpeedDown, 1},
        {ItemType::Kick, 1},       {ItemType::Surprise, 1},
    };
    // The weights add up to 23. With some 15334 drops, a weight of 5 expects about 3333 and a
    // weight of 1 about 666, each within about 285.
    for (const auto& [type, in23] : expected)
        EXPECT_NEAR(counts[type], dropped * in23 / 23, dropped / 60 + 30) << static_cast<int>(type);
}

TEST_F(BlocksAndItemsTest, ItemIdlesBurnsAndVanishes)
{
    cellGrid.setCode(4, 2, CellCode::Empty);
    arena.items.push_back(Item(cellGrid, 4, 2, ItemType::Shield));  // row 3, columns 2 and 3
    EXPECT_EQ(cellGrid.codeAt(4, 2), CellCode::Item);
    const uint32_t born = Clock::tick();

    struct Sample {
        int32_t at;
        int column, row;
    };
    // Two pictures take turns, 120 ticks each; the samples sit on both sides of the change.
    const Sample idle[] = {{0, 2, 3}, {119, 2, 3}, {120, 3, 3}, {239, 3, 3}};
    for (const Sample& s : idle) {
        SCOPED_TRACE(s.at);
        Clock::set(born + static_cast<uint32_t>(s.at));
        runFrame();
        EXPECT_EQ(pixel(88, 80), texel(TextureId::Item, 16 * s.column, 16 * s.row));
    }

    arena.items[0].burning = true;
    Clock::advance(10);
    runFrame();
    // Read after the frame that saw the flag, so the samples count from the item's own start of
    // burning and not from the moment the test set it.
    const uint32_t burnt = arena.items[0].animStart;
    // Four burning pictures of 200 ticks each, from row 0 whatever the item's type. The cell stays
    // an Item until the burn is over.
    const Sample burn[] = {{0, 0, 0}, {200, 1, 0}, {400, 2, 0}, {799, 3, 0}};
    for (const Sample& s : burn) {
        SCOPED_TRACE(s.at);
        Clock::set(burnt + static_cast<uint32_t>(s.at));
        runFrame();
        EXPECT_EQ(pixel(88, 80), texel(TextureId::Item, 16 * s.column, 16 * s.row));
        EXPECT_EQ(cellGrid.codeAt(4, 2), CellCode::Item);
    }
    Clock::set(burnt + 800);
    runFrame();
    EXPECT_TRUE(arena.items.empty());
    EXPECT_EQ(cellGrid.codeAt(4, 2), CellCode::Empty);
}

TEST_F(BlocksAndItemsTest, ItemWhoseCellWasTakenOverGoesAtOnce)
{
    cellGrid.setCode(4, 2, CellCode::Empty);
    cellGrid.setCode(6, 2, CellCode::Empty);
    arena.items.push_back(Item(cellGrid, 4, 2, ItemType::Kick));
    arena.items.push_back(Item(cellGrid, 6, 2, ItemType::Kick));
    // Has to come after the item is made, because making an Item writes the Item code into its
    // cell. The second item keeps its code and shows that only the one that lost its cell goes.
    cellGrid.setCode(4, 2, CellCode::BlastMiddle);
    frame();
    ASSERT_EQ(arena.items.size(), 1u);
    EXPECT_EQ(arena.items[0].col, 6);
    EXPECT_EQ(cellGrid.codeAt(4, 2), CellCode::BlastMiddle);
}

// What comes into a burning item's cell in the frame its burn ends stays:
// the item's end clears only its own code.
TEST_F(BlocksAndItemsTest, AnItemBurningOutLeavesWhatCameIntoItsCell)
{
    const CellCode arrivals[] = {CellCode::Bomb, CellCode::BlastMiddle};
    for (const CellCode arrival : arrivals) {
        SCOPED_TRACE(static_cast<int>(arrival));
        arena.items.clear();
        cellGrid.setCode(4, 2, CellCode::Empty);
        arena.items.push_back(Item(cellGrid, 4, 2, ItemType::Kick));
        Item& item = arena.items[0];
        item.burning = true;
        // This update starts the burn; 799 ticks later the item is still there, and one more tick
        // ends it.
        arena.updateBlocksAndItems(gameRandom);
        Clock::advance(799);
        arena.updateBlocksAndItems(gameRandom);
        ASSERT_EQ(arena.items.size(), 1u) << "still burning";

        Clock::advance(1);
        // Placed before the update that ends the burn, so the item finds a foreign code in its
        // cell at its very last step.
        cellGrid.setCode(4, 2, arrival);
        arena.updateBlocksAndItems(gameRandom);
        EXPECT_TRUE(arena.items.empty());
        EXPECT_EQ(cellGrid.codeAt(4, 2), arrival);
    }
}

}  // namespace
}  // namespace game_test
