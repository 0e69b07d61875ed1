#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "field/BombKind.h"
#include "platform/Clock.h"

namespace game_test {
namespace {

// Which picture, and where in it, a pixel of the frame was drawn from.
struct Source {
    TextureId id;
    int x;
    int y;
};

Source sourceOf(uint32_t pixelValue)
{
    return Source{static_cast<TextureId>((pixelValue >> 19) & 0x1F), static_cast<int>(pixelValue & 0x3FF),
                  static_cast<int>((pixelValue >> 10) & 0x1FF)};
}

// One screen pixel where everything the field sequence draws can overlap:
// cell (7, 4), which the hurry notice and the countdown picture also cover.
constexpr int Col = 7;
constexpr int Row = 4;
constexpr int PixelX = static_cast<int>(cellLeft(Col)) + 4;
constexpr int PixelY = static_cast<int>(cellTop(Row)) + 1;

// The frame's steps draw in their calling order, so what lies on top at one
// pixel shows the order of the calls themselves.
class FrameLayersTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        startNewGameFromTitle();
        cellGrid.clear();
        arena.blocks.clear();
        arena.items.clear();

        fieldObjects.create(cellGrid, BombKind::Piercing, 1, Col, Row, 2);
        fieldObjects.createFalling(cellGrid, 0, Col, Row, 1, 0.0);
        fieldObjects.fallingBombs.back().fallY = cellTop(Row) - 5;  // hangs just above the cell
        arena.blocks.emplace_back(cellGrid, arena.stageTexture, Col, Row);
        arena.items.emplace_back(cellGrid, Col, Row, ItemType::FireUp);

        Player& player = playerRoster.players[0];
        player.x = cellLeft(Col);
        player.y = standTop(Row);
        player.startInvinciblePending = false;

        matchClock.hurryActive = true;
        matchClock.hurryStart = Clock::tick();
    }

    Source top() const { return sourceOf(pixel(PixelX, PixelY)); }
};

TEST_F(FrameLayersTest, EachStepDrawsOverTheOnesBefore)
{
    // In the result scene nobody moves, so the stack stays as laid.
    scene.restore(SceneState::Result);
    struct Layer {
        const char* drawnBy;
        TextureId id;
        int minY;  // the picture's rows that this layer draws from
        int maxY;
        int minX;
        void (*removeIt)();
    };
    const Layer layers[] = {
        {"the hurry notice", TextureId::Hurry, 0, 64, 0, [] { matchClock.hurryActive = false; }},
        {"the player", TextureId::Man, 0, 120, 0, [] { playerRoster.players[0].x = 24.0; }},
        {"the falling bomb", TextureId::Dan, 64, 80, 0, [] { fieldObjects.fallingBombs.clear(); }},
        {"the item", TextureId::Item, 0, 96, 0, [] { arena.items.clear(); }},
        {"the block", TextureId::Stage1, 0, 16, 320, [] { arena.blocks.clear(); }},
        {"the piercing bomb", TextureId::Dan, 80, 96, 0, [] { fieldObjects.piercingBombs.clear(); }},
        {"the stage picture", TextureId::Stage1, PixelY, PixelY + 1, PixelX, nullptr},
    };
    for (const Layer& layer : layers) {
        frame();
        const Source seen = top();
        EXPECT_EQ(seen.id, layer.id) << "on top should be " << layer.drawnBy;
        EXPECT_GE(seen.y, layer.minY) << layer.drawnBy;
        EXPECT_LT(seen.y, layer.maxY) << layer.drawnBy;
        EXPECT_GE(seen.x, layer.minX) << layer.drawnBy;
        if (layer.removeIt != nullptr)
            layer.removeIt();
    }
}

TEST_F(FrameLayersTest, TheCountdownAndTheResultLieOverEverything)
{
    scene.restore(SceneState::Ready);
    frame();
    // The first second of the countdown, in its first tint.
    EXPECT_EQ(pixel(PixelX, PixelY), tinted(texel(TextureId::Ready, PixelX - 96, PixelY - 88), 0xFFED6447u))
        << "the countdown over the hurry notice and the field";

    // The result menu over the field, drawn in the frame in which time runs out.
    scene.restore(SceneState::Play);
    matchClock.minutes = 0;
    matchClock.secondTens = 0;
    matchClock.secondOnes = 1;
    matchClock.clockTick = Clock::tick();
    frame(1001);
    ASSERT_EQ(scene.current(), SceneState::Result);
    EXPECT_EQ(sourceOf(pixel(140, 150)).id, TextureId::Conti);
    EXPECT_EQ(sourceOf(pixel(100, 44)).id, TextureId::Win);
}

}  // namespace
}  // namespace game_test
