#include "support/GameFixture.h"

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

}  // namespace
}  // namespace game_test
