/*
 * Tests ghosts: how they walk, what blocks them, how they are drawn, how they vanish, and how they
 * and a player in the same cell affect each other. Tests of a lone ghost build it with ghostIn()
 * and drive it with frames(), which calls update() directly. Tests of the interplay put ghosts
 * into the shared playerRoster and run its update(), the player's checkCell() or whole game
 * frames. Scene, grid, clock and renderer are shared state too, so SetUp() starts a game and puts
 * it into play first.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <set>

#include "platform/Clock.h"

namespace game_test {
namespace {

class GhostTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // With three players, taking one out in the elimination test still leaves two.
        totalPlayers = 3;
        startNewGameFromTitle();
        scene.restore(SceneState::Play);
        // Ghosts draw themselves inside update(), so the sprite layer has to be begun before a
        // test runs a frame. Over black, a blended pixel depends only on the texture.
        renderer.sprite().clear(0xFF000000);
        renderer.sprite().begin();
    }

    // A ghost standing exactly in a cell; its cell is known once it has had a frame of play.
    static Ghost ghostIn(int id, int col, int row)
    {
        // Puts the ghost exactly on the grid lines: cell (4, 4) gives x = 88, y = 104.
        Ghost g(id, cellLeft(col), standTop(row));
        g.updateCell();
        return g;
    }

    static void frames(Ghost& g, int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves before the update, so each update sees a new tick. The scene is
            // asked again on each pass, which lets a test switch it between calls.
            Clock::advance(FrameMs);
            g.update(playerSurroundings(), scene.is(SceneState::Play));
        }
    }
};

TEST_F(GhostTest, CellIsKnownFromWhereItAppears)
{
    // Column lines lie at 24 + 16 * col, so x = 100 is 4 pixels left of column 5's line at 104 and
    // already counts as column 5.
    Ghost g(1, 100, 40);
    EXPECT_EQ(g.col, 5) << "known from where it appears";
    EXPECT_EQ(g.row, 0);
    scene.restore(SceneState::Result);
    frames(g, 1);
    EXPECT_EQ(g.col, 5);
    scene.restore(SceneState::Play);
    frames(g, 1);
    EXPECT_EQ(g.col, 5);
    EXPECT_EQ(g.row, 0);
    EXPECT_EQ(g.speed, 0.6);
}

TEST_F(GhostTest, PassesEverythingButPillars)
{
    struct Case {
        CellCode code;
        bool passes;
    };
    const Case cases[] = {
        {CellCode::Empty, true},       {CellCode::SoftBlock, true}, {CellCode::Bomb, true},
        {CellCode::BlastMiddle, true}, {CellCode::Item, true},      {CellCode::Pillar, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        cellGrid.clear();
        cellGrid.setCode(5, 4, c.code);
        Ghost g = ghostIn(2, 4, 4);
        g.moveRight = true;
        frames(g, 60);  // 36 pixels: two cells on when nothing stops it
        // From x = 88 the 36 pixels lead to 124, in column 6, whose line is 120. With a pillar in
        // column 5 the ghost is already on its own line and cannot move at all.
        EXPECT_EQ(g.col, c.passes ? 6 : 4);
        if (!c.passes) {
            EXPECT_EQ(g.x, 88.0) << "stops in front of the pillar as a player does";
            EXPECT_EQ(g.frameRow, 3);
        }
    }
}

TEST_F(GhostTest, NeverFasterOrSlowerThanItsOwnPace)
{
    Ghost g = ghostIn(1, 4, 4);
    // The flag would cut a player's step to 0.1, but the ghost still covers 10 * 0.6 = 6 pixels,
    // from 104 to 110.
    g.slowed = true;
    g.moveDown = true;
    frames(g, 10);
    EXPECT_NEAR(g.y, 110.0, 1e-9);
}

TEST_F(GhostTest, WalksHalfTransparentWithItsPlayersColumns)
{
    Ghost g = ghostIn(3, 4, 4);
    g.moveLeft = true;
    std::set<int> columns;
    // A hundred steps of 0.6 lead from x = 88 to 28, short of the field's edge at 24, so it walks
    // the whole time.
    for (int i = 0; i < 100; ++i) {
        renderer.sprite().clear(0xFF000000);
        frames(g, 1);
        columns.insert(g.frame);
        // Adding a half before truncating gives the nearest whole pixel, where the top left texel
        // of the 16 by 24 picture lands.
        const int px = static_cast<int>(g.x + 0.5), py = static_cast<int>(g.y + 0.5);
        const uint32_t t = texel(TextureId::Man, 16 * g.frame, 24 * g.frameRow);
        // Half of each channel over black.
        for (int shift : {16, 8, 0}) {
            // A channel of 200, for example, gives 200 * 127 / 255 = 99; the tolerance of 1 allows
            // for rounding in the blend.
            const int expected = static_cast<int>((t >> shift) & 0xFF) * 127 / 255;
            ASSERT_NEAR(static_cast<int>((pixel(px, py) >> shift) & 0xFF), expected, 1) << shift;
        }
    }
    EXPECT_EQ(columns, (std::set<int>{6, 7, 8}));
    EXPECT_EQ(g.frameRow, 2);
}

TEST_F(GhostTest, VanishesOverTwelveHundredMillisecondsRising)
{
    playerRoster.ghosts.push_back(ghostIn(2, 4, 4));
    // The reference holds while nothing is added to or removed from the vector, so it must not be
    // used after the last update, which removes the ghost.
    Ghost& g = playerRoster.ghosts[0];
    g.dying = true;
    playerRoster.update(arena, fieldObjects, gameRandom, frameSounds, scene.is(SceneState::Play));
    const uint32_t start = Clock::tick();
    EXPECT_EQ(g.animStart, start);
    EXPECT_EQ(sounds(SoundEffect::GhostVanishes), 1);

    struct Band {
        int32_t at;
        int frame, frameRow;
    };
    // A picture lasts 200 ms: columns 14, 13, 12 in row 1, then the same in row 0. Times on both
    // sides of a change pin it down: 199 still shows column 14, 200 shows 13.
    const Band bands[] = {{0, 14, 1},   {199, 14, 1}, {200, 13, 1},  {400, 12, 1}, {599, 12, 1},
                          {600, 14, 0}, {800, 13, 0}, {1000, 12, 0}, {1199, 12, 0}};
    double lastY = 104.0 - 0.1;
    EXPECT_NEAR(g.y, lastY, 1e-9);
    for (const Band& b : bands) {
        SCOPED_TRACE(b.at);
        // The update for time 0 has run above; a second one would raise the ghost by another 0.1.
        if (b.at == 0)
            continue;
        Clock::set(start + static_cast<uint32_t>(b.at));
        renderer.sprite().clear(0xFF000000);
        playerRoster.update(arena, fieldObjects, gameRandom, frameSounds, scene.is(SceneState::Play));
        ASSERT_EQ(playerRoster.ghosts.size(), 1u);
        EXPECT_EQ(g.frame, b.frame);
        EXPECT_EQ(g.frameRow, b.frameRow);
        // The rise is 0.1 per update however much time has passed: 1 ms and 200 ms between updates
        // give the same step.
        EXPECT_NEAR(g.y, lastY - 0.1, 1e-9);
        lastY = g.y;
        const int py = static_cast<int>(g.y + 0.5);
        EXPECT_EQ(pixel(88, py), texel(TextureId::Man, 16 * b.frame, 24 * b.frameRow)) << "drawn opaque";
    }
    Clock::set(start + 1200);
    playerRoster.update(arena, fieldObjects, gameRandom, frameSounds, scene.is(SceneState::Play));
    EXPECT_TRUE(playerRoster.ghosts.empty());
    EXPECT_EQ(sounds(SoundEffect::GhostVanishes), 1);
}

TEST_F(GhostTest, SharingACellSlowsALivingPlayer)
{
    Player& p = playerRoster.players[0];
    p.x = 88;
    p.y = 104;
    p.updateCell();

    p.checkCell(playerSurroundings());
    EXPECT_FALSE(p.slowed) << "no ghost at all";

    playerRoster.ghosts.push_back(ghostIn(2, 4, 4));
    p.checkCell(playerSurroundings());
    EXPECT_TRUE(p.slowed);

    playerRoster.ghosts[0].dying = true;
    playerRoster.ghosts[0].y -= 5;
    p.checkCell(playerSurroundings());
    EXPECT_TRUE(p.slowed) << "a vanishing ghost keeps its cell";

    // The flag has to follow the present cell on each check, not stay set once a ghost has been
    // met.
    playerRoster.ghosts[0] = ghostIn(2, 5, 4);
    p.checkCell(playerSurroundings());
    EXPECT_FALSE(p.slowed);
}

TEST_F(GhostTest, PlayerCaughtInAGhostsCellMakesTheFirstSuchGhostVanish)
{
    Player& p = playerRoster.players[0];
    p.x = 88;
    p.y = 104;
    p.updateCell();
    // Order matters here: the first ghost is in the next cell, and the other two share the
    // player's cell.
    playerRoster.ghosts.push_back(ghostIn(3, 5, 4));
    playerRoster.ghosts.push_back(ghostIn(2, 4, 4));
    playerRoster.ghosts.push_back(ghostIn(3, 4, 4));

    // Shielded: he survives and the ghosts stay.
    p.hasShield = true;
    cellGrid.setCode(4, 4, CellCode::BlastTip);
    p.checkCell(playerSurroundings());
    EXPECT_FALSE(p.dying);
    for (const Ghost& g : playerRoster.ghosts)
        EXPECT_FALSE(g.dying);

    // The shield is not given again, so with the invincibility gone the same blast is expected to
    // kill him.
    p.invincible = false;
    p.checkCell(playerSurroundings());
    EXPECT_TRUE(p.dying);
    EXPECT_FALSE(playerRoster.ghosts[0].dying) << "in another cell";
    EXPECT_TRUE(playerRoster.ghosts[1].dying);
    EXPECT_FALSE(playerRoster.ghosts[2].dying) << "only the first in the cell";
}

TEST_F(GhostTest, EliminatedPlayersGhostTakesHisKeys)
{
    // Through whole frames: player 2 (key set 2) is out and walks his ghost.
    Player& out = playerRoster.players[1];
    // The next frame has to notice this by itself and add the ghost; y0 is read only after that.
    out.inPlay = false;
    frame();
    ASSERT_EQ(playerRoster.ghosts.size(), 1u);
    EXPECT_EQ(sounds(SoundEffect::GhostAppears), 1);
    const double y0 = playerRoster.ghosts[0].y;
    setKey(KeyCode::I, true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_NEAR(playerRoster.ghosts[0].y, y0 - 6.0, 1e-9);
    EXPECT_EQ(playerRoster.ghosts[0].frameRow, 1);
}

// A new ghost far from (0, 0) neither slows a player standing there nor
// vanishes when he is caught there.
TEST_F(GhostTest, NewGhostStandsInItsOwnCellFromTheStart)
{
    Player& p = playerRoster.players[0];
    ASSERT_EQ(p.col, 0);
    ASSERT_EQ(p.row, 0);
    playerRoster.addGhost(2, 280, 200);
    p.checkCell(playerSurroundings());
    EXPECT_FALSE(p.slowed);
    // Without a pending start invincibility the blast can kill him, which is what might set off a
    // ghost.
    p.startInvinciblePending = false;
    cellGrid.setCode(0, 0, CellCode::BlastTip);
    p.checkCell(playerSurroundings());
    EXPECT_TRUE(p.dying);
    EXPECT_FALSE(playerRoster.ghosts[0].dying);
}

}  // namespace
}  // namespace game_test
