/*
 * Builds the field from many seeds and checks what has to hold for each: where the pillars stand,
 * which cells stay free, and how many blocks there are. Further tests cover the turn of the
 * stages, setting up over a used field, and where cells and tiles land on the screen. A match is
 * prepared by two calls, arena.setupMatch() for the field and matchClock.setupMatch() for the
 * clock, and the random generator is the one input that varies the blocks.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <set>
#include <utility>

#include "core/GridGeometry.h"
#include "core/Random.h"

namespace game_test {
namespace {

class StageBuildTest : public GameTest {};

// Odd column and odd row: 8 columns by 5 rows give the 40 pillars counted below.
bool isPillarCell(int col, int row) { return col % 2 == 1 && row % 2 == 1; }

// Each corner with its two neighbours, twelve cells that stay empty whatever the seed.
const std::set<std::pair<int, int>> cornerCells = {
    {0, 0}, {1, 0}, {0, 1}, {15, 0}, {16, 0}, {16, 1}, {0, 9}, {0, 10}, {1, 10}, {16, 9}, {15, 10}, {16, 10},
};
// The order matters, as the test compares these with the first eight entries of arena.blocks one
// by one. They stand just beyond the free corner cells, such as (2, 0) next to (1, 0).
const std::vector<std::pair<int, int>> fixedBlocks = {
    {2, 0}, {0, 2}, {14, 0}, {16, 2}, {0, 8}, {2, 10}, {16, 8}, {14, 10},
};

TEST_F(StageBuildTest, EverySeedGivesTheSameShapeOfField)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        seedRandom(seed);
        arena.setupMatch(gameRandom);
        matchClock.setupMatch();

        int pillars = 0, soft = 0, empty = 0;
        for (int col = 0; col < GridColumns; ++col) {
            for (int row = 0; row < GridRows; ++row) {
                const CellCode code = cellGrid.codeAt(col, row);
                pillars += code == CellCode::Pillar;
                soft += code == CellCode::SoftBlock;
                empty += code == CellCode::Empty;
                // Compares both ways, so a missing pillar fails as well as one too many.
                ASSERT_EQ(code == CellCode::Pillar, isPillarCell(col, row)) << col << "," << row;
                if (cornerCells.count({col, row}) != 0) {
                    ASSERT_EQ(code, CellCode::Empty) << col << "," << row;
                }
            }
        }
        // The three counts add up to 187, the whole grid of 17 by 11, so no cell holds any other
        // code. The 39 empty ones include the twelve at the corners.
        EXPECT_EQ(pillars, 40);
        EXPECT_EQ(soft, 108);
        EXPECT_EQ(empty, 39);

        ASSERT_EQ(arena.blocks.size(), 108u);
        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < arena.blocks.size(); ++i) {
            const Block& b = arena.blocks[i];
            // With 108 blocks, no two in one cell and each on a SoftBlock code, every soft cell
            // has exactly one block.
            EXPECT_TRUE(seen.insert({b.col, b.row}).second) << "two blocks in " << b.col << "," << b.row;
            EXPECT_EQ(cellGrid.codeAt(b.col, b.row), CellCode::SoftBlock);
            if (i < fixedBlocks.size()) {
                EXPECT_EQ(std::make_pair(b.col, b.row), fixedBlocks[i]);
            }
        }
    }
}

TEST_F(StageBuildTest, SameSeedSameField)
{
    seedRandom(99);
    arena.setupMatch(gameRandom);
    matchClock.setupMatch();
    // A copy, since the next setup rebuilds arena.blocks. The comparison goes by index, so the
    // order of the blocks has to repeat too.
    const std::vector<Block> first = arena.blocks;
    seedRandom(99);
    arena.setupMatch(gameRandom);
    matchClock.setupMatch();
    ASSERT_EQ(arena.blocks.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(std::make_pair(arena.blocks[i].col, arena.blocks[i].row), std::make_pair(first[i].col, first[i].row));
}

TEST_F(StageBuildTest, StagesRotateAndWrapAfterFive)
{
    const TextureId stages[] = {TextureId::Stage1, TextureId::Stage2, TextureId::Stage3,
                                TextureId::Stage4, TextureId::Stage5, TextureId::Stage1};
    for (int match = 0; match < 6; ++match) {
        SCOPED_TRACE(match);
        arena.setupMatch(gameRandom);
        matchClock.setupMatch();
        EXPECT_EQ(arena.currentStage, match % 5 + 1);
        EXPECT_EQ(arena.stageTexture, &renderer.texture(stages[match]));
        EXPECT_EQ(arena.blocks.front().texture, arena.stageTexture);
        // The stage after this one, counted from 1: match 0 plays stage 1 and names 2, while match
        // 4 plays stage 5 and names 1 again.
        EXPECT_EQ(arena.nextStage, (match + 1) % 5 + 1);
    }
}

TEST_F(StageBuildTest, SetUpAfterAMatchStartsFromAFreshField)
{
    arena.setupMatch(gameRandom);
    matchClock.setupMatch();
    // Leaves behind what a played match might: an item and a blast in corner cells, one block too
    // many, and a clock in its last minute.
    arena.items.push_back(Item(cellGrid, 0, 0, ItemType::Kick));
    arena.blocks.push_back(Block(cellGrid, arena.stageTexture, 1, 0));
    matchClock.minutes = 0;
    matchClock.hurryActive = true;
    cellGrid.setCode(0, 1, CellCode::BlastTip);
    const size_t blockCapacity = arena.blocks.capacity();

    arena.setupMatch(gameRandom);

    matchClock.setupMatch();
    EXPECT_EQ(arena.blocks.size(), 108u);
    EXPECT_TRUE(arena.items.empty());
    // Setting up again must not give back the memory the block list already holds.
    EXPECT_GE(arena.blocks.capacity(), blockCapacity);
    EXPECT_EQ(cellGrid.codeAt(0, 0), CellCode::Empty);
    EXPECT_EQ(cellGrid.codeAt(0, 1), CellCode::Empty);
    EXPECT_TRUE(matchClock.clockShows(3, 0, 0));
    EXPECT_FALSE(matchClock.hurryActive);
    EXPECT_TRUE(matchClock.readyPending && matchClock.musicPending && matchClock.goSoundPending &&
                matchClock.hurrySoundArmed);
}

TEST_F(StageBuildTest, CellToScreenCorners)
{
    // A cell is 16 pixels wide and high and the grid starts at (24, 48), so column 16 lies at 24 +
    // 256 = 280 and row 10 at 48 + 160 = 208.
    EXPECT_EQ(cellToScreen(0, 0).x, 24.0f);
    EXPECT_EQ(cellToScreen(0, 0).y, 48.0f);
    EXPECT_EQ(cellToScreen(16, 10).x, 280.0f);
    EXPECT_EQ(cellToScreen(16, 10).y, 208.0f);
}

TEST_F(StageBuildTest, BlocksDrawTheirIntactTileAtTheirCell)
{
    arena.setupMatch(gameRandom);
    matchClock.setupMatch();
    scene.restore(SceneState::Ready);
    frame();
    // Fixed block (2, 0) stands at (56, 48): the intact tile is at x 320 of the stage picture.
    EXPECT_EQ(pixel(56, 48), texel(TextureId::Stage1, 320, 0));
    // The opposite corner of the same tile, 15 pixels on both ways, so a tile drawn shifted or cut
    // short is noticed.
    EXPECT_EQ(pixel(71, 63), texel(TextureId::Stage1, 335, 15));
    // Corner (0, 0) shows the background.
    EXPECT_EQ(pixel(24, 56), texel(TextureId::Stage1, 24, 56));
}

}  // namespace
}  // namespace game_test
