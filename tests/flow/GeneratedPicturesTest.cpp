#include "support/GameFixture.h"

#include <string>

#include "core/KeyNames.h"
#include "flow/TextWriter.h"
#include "platform/Clock.h"
#include "support/TestSupport.h"

namespace game_test {
namespace {

// The same frames with the pictures the build generates: the layouts the
// game draws from must match what the picture files hold.
class GeneratedPicturesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_TRUE(renderer.loadTextures()) << "tests run in the build folder beside img/";
    }

    // Every pixel of a w x h sprite drawn at (x, y) from (sx, sy) of a picture
    // shows the picture where it is opaque and what lay beneath where it is clear.
    void expectSprite(TextureId id, int sx, int sy, int w, int h, int x, int y, TextureId under)
    {
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) {
                const uint32_t t = texel(id, sx + dx, sy + dy);
                const uint32_t alpha = t >> 24;
                if (alpha == 255) {
                    ASSERT_EQ(pixel(x + dx, y + dy), t) << dx << "," << dy;
                } else if (alpha == 0) {
                    ASSERT_EQ(pixel(x + dx, y + dy), texel(under, x + dx, y + dy)) << dx << "," << dy;
                }
            }
        }
    }
};

TEST_F(GeneratedPicturesTest, TitleWithItsCursor)
{
    frame();
    expectSprite(TextureId::Title, 0, 0, 320, 165, 0, 0, TextureId::Title);
    expectSprite(TextureId::Icon, 0, 80, 16, 16, 110, 165, TextureId::Title);
}

TEST_F(GeneratedPicturesTest, IntroMatchNumber)
{
    testMatch.matchCount.restore(6, 0);  // the new game makes it 07
    startNewGameFromTitle();
    frame();
    Clock::advance(1500);
    runFrame();
    expectSprite(TextureId::EyeNum, 0, 0, 40, 80, 235, 130, TextureId::Eye);
    expectSprite(TextureId::EyeNum, 280, 0, 40, 80, 275, 130, TextureId::Eye);
}

// A stage, a backdrop or the menus' picture is decoded when its scene first
// draws it, not every frame, and let go once no scene draws it: the title,
// the intro and the match each hold only their own.
TEST_F(GeneratedPicturesTest, EachSceneDecodesItsPicturesOnceAndLetsTheOthersGo)
{
    const auto decoded = [](TextureId id) { return !renderer.texture(id).texels.empty(); };
    const long atStart = renderer.redecoded();
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_EQ(renderer.redecoded(), atStart) << "the title's backdrop stays from start-up";
    EXPECT_TRUE(decoded(TextureId::Title));
    EXPECT_FALSE(decoded(TextureId::Menu)) << "no menu is shown";
    EXPECT_FALSE(decoded(TextureId::Stage1)) << "no stage is shown";

    startNewGameFromTitle();
    EXPECT_FALSE(decoded(TextureId::Stage1)) << "set up, not drawn yet";
    int frames = 0;
    for (; frames < 5000 && !scene.is(SceneState::Ready); ++frames)
        frame();
    ASSERT_TRUE(scene.is(SceneState::Ready));
    frame();
    EXPECT_TRUE(decoded(TextureId::Stage1));
    EXPECT_FALSE(decoded(TextureId::Eye)) << "the stage is not decoded on top of the intro's pictures";
    EXPECT_FALSE(decoded(TextureId::EyeNum));
    for (; frames < 5000 && !scene.is(SceneState::Play); ++frames)
        frame();
    ASSERT_TRUE(scene.is(SceneState::Play));
    const long inPlay = renderer.redecoded();
    EXPECT_EQ(inPlay, atStart + 3) << "the intro's backdrop, its numbers and the stage, once each, in " << frames
                                   << " frames";
    // A second of play: the intro's pictures are not held beside the stage.
    for (int i = 0; i < 128; ++i)
        frame();
    EXPECT_FALSE(decoded(TextureId::Eye)) << "let go within a second of play";
    EXPECT_FALSE(decoded(TextureId::EyeNum));
    EXPECT_TRUE(decoded(TextureId::Stage1));
    for (int i = 128; i < 600; ++i)
        frame();
    EXPECT_EQ(renderer.redecoded(), inPlay);
    EXPECT_TRUE(decoded(TextureId::Stage1));
    EXPECT_TRUE(decoded(TextureId::Man)) << "what every match shows stays";
    EXPECT_FALSE(decoded(TextureId::Title));
    EXPECT_FALSE(decoded(TextureId::Eye)) << "the intro is over";
}

// A character without a glyph is written as a gap: every key the keys
// screen can name, and the punctuation of the menus' lines and values.
TEST_F(GeneratedPicturesTest, TheFontHasEveryCharacterTheMenusWrite)
{
    std::string written = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!?:.,-/<>";
    for (int code = 1; code < 256; ++code)
        written += keyName(static_cast<uint8_t>(code));
    for (const char c : written) {
        if (c == ' ')
            continue;
        SCOPED_TRACE(std::string(1, c));
        const int cell = c - ' ';
        const int left = (cell % 16) * TextWriter::CellWidth;
        const int top = (cell / 16) * TextWriter::CellHeight;
        int inked = 0;
        for (int y = top; y < top + TextWriter::CellHeight; ++y)
            for (int x = left; x < left + TextWriter::CellWidth; ++x)
                inked += texel(TextureId::Font, x, y) >> 24 == 0xFF ? 1 : 0;
        EXPECT_GT(inked, 0);
    }
}

}  // namespace
}  // namespace game_test
