#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "PlatformFixtures.h"
#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "platform/Renderer.h"
#include "platform/ScreenPresenter.h"

namespace {

using platform_fixtures::TempFolder;
using platform_fixtures::WorkingDirectory;

// Picture i has its layout's size and is filled with a colour that names it.
Texture picture(int i)
{
    Texture t;
    t.width = pictureFiles[i].width;
    t.height = pictureFiles[i].height;
    t.texels.assign(static_cast<size_t>(t.width) * static_cast<size_t>(t.height),
                    0xFF000000u | static_cast<uint32_t>(0x010203 * (i + 1)));
    t.texels[1] = 0xFF00FF00u;  // the colour key
    return t;
}

class RendererTest : public ::testing::Test {
protected:
    RendererTest()
    {
        for (int i = 0; i < TextureCount; ++i)
            folder.write(pictureFiles[i].path, platform_fixtures::pngOf(picture(i)));
    }
    ~RendererTest() override
    {
        renderer->release();
        Clock::useSystemTime();
    }

    TempFolder folder;
    WorkingDirectory here{folder.path()};
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
};

TEST_F(RendererTest, LoadsTheSixteenPicturesInOrderWithTheColourKey)
{
    ASSERT_TRUE(renderer->loadTextures());
    for (int i = 0; i < TextureCount; ++i) {
        const Texture& t = renderer->picture(static_cast<TextureId>(i));
        ASSERT_EQ(t.width, pictureFiles[i].width) << pictureFiles[i].path;
        EXPECT_EQ(t.at(0, 0), picture(i).at(0, 0)) << pictureFiles[i].path;
        EXPECT_EQ(t.at(1, 0), 0u) << pictureFiles[i].path;
    }
}

TEST_F(RendererTest, LoadingStopsAtTheFirstBadPicture)
{
    std::remove(pictureFiles[static_cast<int>(TextureId::Stage3)].path);
    EXPECT_FALSE(renderer->loadTextures());
    EXPECT_EQ(renderer->texture(TextureId::Stage2).width, 400);
    EXPECT_EQ(renderer->texture(TextureId::Stage3).width, 0);
    EXPECT_EQ(renderer->texture(TextureId::Stage4).width, 0);  // never tried
}

// Of the stages and of the backdrops only the one in use stays decoded; a
// draw from another decodes it again, once.
TEST_F(RendererTest, KeepsOneStageAndOneBackdropDecoded)
{
    ASSERT_TRUE(renderer->loadTextures());
    const auto decoded = [this](TextureId id) { return !renderer->texture(id).texels.empty(); };
    EXPECT_TRUE(decoded(TextureId::Title)) << "the first frames'";
    EXPECT_TRUE(decoded(TextureId::Font));
    for (TextureId id : {TextureId::Stage1, TextureId::Stage2, TextureId::Stage5, TextureId::Eye, TextureId::Champion,
                         TextureId::Menu, TextureId::Win, TextureId::Conti, TextureId::EyeNum})
        EXPECT_FALSE(decoded(id)) << static_cast<int>(id);
    renderer->picture(TextureId::Stage1);

    struct Step {
        TextureId drawn;
        TextureId letGo;  // the one of its kind before
        TextureId stays;  // of the other kind
    };
    const Step steps[] = {
        {TextureId::Stage3, TextureId::Stage1, TextureId::Title},
        {TextureId::Eye, TextureId::Title, TextureId::Stage3},
        {TextureId::Stage1, TextureId::Stage3, TextureId::Eye},
    };
    long before = renderer->redecoded();
    for (const Step& step : steps) {
        EXPECT_EQ(renderer->picture(step.drawn).at(0, 0), picture(static_cast<int>(step.drawn)).at(0, 0));
        EXPECT_EQ(renderer->picture(step.drawn).at(1, 0), 0u) << "the colour key, as at start-up";
        EXPECT_EQ(renderer->redecoded(), before + 1) << "decoded once, however often it is drawn";
        EXPECT_FALSE(decoded(step.letGo));
        EXPECT_EQ(renderer->texture(step.letGo).width, pictureFiles[static_cast<int>(step.letGo)].width);
        EXPECT_TRUE(decoded(step.stays));
        EXPECT_TRUE(decoded(TextureId::Dan)) << "the pictures every match shows stay";
        before = renderer->redecoded();
    }

    // One that may not be let go: a test's, or one made by hand.
    renderer->setTexture(TextureId::Stage2, picture(static_cast<int>(TextureId::Stage2)));
    renderer->picture(TextureId::Stage4);
    EXPECT_TRUE(decoded(TextureId::Stage2));
    // A file gone since start-up: said once, and drawn as nothing.
    std::remove(pictureFiles[static_cast<int>(TextureId::Champion)].path);
    before = renderer->redecoded();
    EXPECT_TRUE(renderer->picture(TextureId::Champion).texels.empty());
    EXPECT_TRUE(renderer->picture(TextureId::Champion).texels.empty());
    EXPECT_EQ(renderer->redecoded(), before);
    ASSERT_TRUE(renderer->beginFrame());
    renderer->sprite().draw(renderer->picture(TextureId::Champion), nullptr, nullptr, Untinted);
    renderer->endFrame();
    EXPECT_EQ(renderer->sprite().pixel(0, 0), 0xFF000000u);
}

// The result's banner and its menu share every frame of the result: each is
// decoded once while it lasts, and both go soon after it ends.
TEST_F(RendererTest, PicturesOneSceneShowsTogetherAreDecodedOnceEach)
{
    ASSERT_TRUE(renderer->loadTextures());
    const auto decoded = [this](TextureId id) { return !renderer->texture(id).texels.empty(); };
    const long before = renderer->redecoded();
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(renderer->beginFrame());
        renderer->sprite().draw(renderer->picture(TextureId::Win), nullptr, nullptr, Untinted);
        renderer->sprite().draw(renderer->picture(TextureId::Conti), nullptr, nullptr, Untinted);
        renderer->endFrame();
    }
    EXPECT_EQ(renderer->redecoded(), before + 2);
    EXPECT_TRUE(decoded(TextureId::Win));
    EXPECT_TRUE(decoded(TextureId::Conti));
    for (int frame = 0; frame < 200; ++frame) {
        ASSERT_TRUE(renderer->beginFrame());
        renderer->endFrame();
    }
    EXPECT_FALSE(decoded(TextureId::Win));
    EXPECT_FALSE(decoded(TextureId::Conti));
    EXPECT_TRUE(decoded(TextureId::Dan)) << "the pictures every match shows stay";
}

TEST_F(RendererTest, FrameClearsToBlackAndAFailedBeginDrawsNothing)
{
    ASSERT_TRUE(renderer->loadTextures());
    renderer->sprite().clear(0xFF123456u);
    ASSERT_TRUE(renderer->beginFrame());
    EXPECT_EQ(renderer->sprite().pixel(200, 100), 0xFF000000u);
    renderer->drawSprite(TextureId::Man, nullptr, nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(renderer->sprite().pixel(0, 0), picture(14).at(0, 0));
    EXPECT_EQ(renderer->sprite().pixel(1, 0), 0xFF000000u);  // keyed texel shows the black
    renderer->endFrame();
    renderer->present();  // no window: nothing to show, nothing lost
    EXPECT_FALSE(renderer->deviceLost);

    renderer->failNextBegin = true;
    EXPECT_FALSE(renderer->beginFrame());
    EXPECT_FALSE(renderer->failNextBegin);
    renderer->drawSprite(TextureId::Man, nullptr, nullptr, 0xFFFFFFFFu);
    renderer->drawSpriteRotated(TextureId::Dan, SourceRect{0, 0, 4, 2}, DrawPos{}, DrawPos{2, 1}, 1.0f, 0xFFFFFFFFu);
    EXPECT_EQ(renderer->sprite().pixel(0, 0), 0xFF000000u);
    EXPECT_TRUE(renderer->beginFrame());

    EXPECT_FALSE(renderer->restoreDevice());  // nothing to restore without a window
}

TEST_F(RendererTest, LostPresentationIsRestoredWithThePicturesKept)
{
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    window.watchPresenter(&renderer->presenter());
    ASSERT_TRUE(renderer->init(window, true));

    const Texture* before = &renderer->texture(TextureId::Icon);
    ASSERT_TRUE(renderer->beginFrame());
    renderer->endFrame();
    renderer->present();
    EXPECT_FALSE(renderer->deviceLost);

    renderer->presenter().markLost();
    renderer->present();
    EXPECT_TRUE(renderer->deviceLost);

    Clock::useManualTime(1000);
    ASSERT_TRUE(renderer->restoreDevice());
    EXPECT_EQ(Clock::tick(), 1100u);  // it waits 100 ms first
    EXPECT_FALSE(renderer->deviceLost);
    EXPECT_EQ(&renderer->texture(TextureId::Icon), before);
    EXPECT_EQ(renderer->texture(TextureId::Icon).at(0, 0), picture(7).at(0, 0));
    ASSERT_TRUE(renderer->beginFrame());
    renderer->endFrame();
    renderer->present();
    EXPECT_FALSE(renderer->deviceLost);

    window.destroy();  // takes the presentation with it
    EXPECT_FALSE(renderer->presenter().isOpen());
    renderer->present();
    EXPECT_FALSE(renderer->restoreDevice());
}

TEST_F(RendererTest, StartFailsWhenAPictureIsMissing)
{
    std::remove(pictureFiles[0].path);
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    window.watchPresenter(&renderer->presenter());
    EXPECT_FALSE(renderer->init(window, true));
}

// A frame in which every pixel names its own place.
std::vector<uint32_t> numberedFrame()
{
    std::vector<uint32_t> frame(SpriteBatch::FrameWidth * SpriteBatch::FrameHeight);
    for (int y = 0; y < SpriteBatch::FrameHeight; ++y)
        for (int x = 0; x < SpriteBatch::FrameWidth; ++x)
            frame[static_cast<size_t>(y) * SpriteBatch::FrameWidth + x] = 0xFF000000u | static_cast<uint32_t>(x) << 12 |
                                                                          static_cast<uint32_t>(y);
    return frame;
}

struct Fit {
    bool whole;         // window mode
    int width, height;  // the window
    int x, y, w, h;     // where the picture lies in it
};

// The pixels of the window's surface that do not show the frame fitted as
// `c` says: each frame pixel filling its band, black bars around.
int wrongPixels(SDL_Window* window, const std::vector<uint32_t>& frame, const Fit& c)
{
    const SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->w != c.width || surface->h != c.height)
        return c.width * c.height;
    const auto at = [surface](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                 static_cast<size_t>(y) * surface->pitch)[x] &
               0xFFFFFFu;
    };
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
            // The frame pixel under this pixel's centre.
            const int fx = ((x - c.x) * 2 + 1) * SpriteBatch::FrameWidth / (2 * c.w);
            const int fy = ((y - c.y) * 2 + 1) * SpriteBatch::FrameHeight / (2 * c.h);
            const uint32_t expected = inside ? frame[static_cast<size_t>(fy) * SpriteBatch::FrameWidth + fx] & 0xFFFFFFu
                                             : 0u;
            wrong += at(x, y) != expected;
        }
    return wrong;
}

// Without a GPU the frame is scaled into the window's own surface, fitted
// as the renderer's logical size fits it: in full screen the largest 4:3
// picture, in a window the largest whole factor; centred between black
// bars, each frame pixel filling its band.
TEST(DirectPresentation, FitsTheFrameToTheWindowBetweenBlackBars)
{
    const Fit cases[] = {
        {false, 640, 480, 0, 0, 640, 480},      // exact 2x
        {false, 1024, 600, 112, 0, 800, 600},   // full screen on a wide display: 2.5x, bars left and right
        {false, 640, 600, 0, 60, 640, 480},     // a tall one: bars above and below
        {false, 1280, 960, 0, 0, 1280, 960},    // 4x
        {true, 640, 480, 0, 0, 640, 480},       // the window's first size
        {true, 1000, 700, 180, 110, 640, 480},  // resized: still 2x, centred
        {true, 960, 730, 0, 5, 960, 720},       // 3x with a sliver above and below
        {true, 500, 300, 90, 30, 320, 240},     // below 2x: one to one
        {true, 1024, 600, 192, 60, 640, 480},   // maximised on a wide display
        {false, 960, 730, 0, 5, 960, 720},      // full screen happens to be whole: the same picture
    };
    const std::vector<uint32_t> frame = numberedFrame();
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    ScreenPresenter presenter;
    ASSERT_TRUE(presenter.open(window.handle()));
    ASSERT_EQ(presenter.path(), ScreenPresenter::Path::Direct);  // the dummy display has no GPU
    for (const Fit& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.whole ? " window" : " full screen"));
        presenter.setWholeFactor(c.whole);
        SDL_SetWindowSize(window.handle(), c.width, c.height);
        ASSERT_TRUE(presenter.present(frame.data()));
        EXPECT_EQ(wrongPixels(window.handle(), frame, c), 0);
    }
}

// Only what changed since the last frame is drawn into the surface; after
// each frame the window shows that frame whole all the same, whatever
// changed: a corner pixel, a patch, two patches far apart, every pixel. A
// window that lost its picture gets it whole again.
TEST(DirectPresentation, DrawsOnlyWhatChangedAndShowsEachFrameWhole)
{
    constexpr int W = SpriteBatch::FrameWidth;
    constexpr int H = SpriteBatch::FrameHeight;
    struct Patch {
        int x, y, w, h;
    };
    struct Change {
        const char* name;
        std::vector<Patch> patches;
    };
    const Change changes[] = {
        {"nothing", {}},
        {"the top left pixel", {{0, 0, 1, 1}}},
        {"the bottom right pixel", {{W - 1, H - 1, 1, 1}}},
        {"a player's patch", {{100, 50, 16, 24}}},
        {"two patches far apart", {{8, 8, 16, 16}, {290, 200, 30, 40}}},
        {"patches on the same rows", {{10, 100, 4, 4}, {300, 102, 4, 4}}},
        {"a row", {{0, 120, W, 1}}},
        {"every pixel", {{0, 0, W, H}}},
    };
    const Fit fits[] = {
        {true, 640, 480, 0, 0, 640, 480},      // a window at 2x
        {true, 1000, 730, 20, 5, 960, 720},    // 3x, centred
        {false, 1024, 768, 0, 0, 1024, 768},   // full screen at 3.2x
        {false, 1024, 600, 112, 0, 800, 600},  // 2.5x between bars
    };
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    ScreenPresenter presenter;
    ASSERT_TRUE(presenter.open(window.handle()));
    ASSERT_EQ(presenter.path(), ScreenPresenter::Path::Direct);
    for (const Fit& fit : fits) {
        SCOPED_TRACE(testing::Message() << fit.width << " x " << fit.height);
        presenter.setWholeFactor(fit.whole);
        SDL_SetWindowSize(window.handle(), fit.width, fit.height);
        std::vector<uint32_t> frame = numberedFrame();
        ASSERT_TRUE(presenter.present(frame.data()));
        uint32_t paint = 0xFF00FF00u;
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            for (const Patch& p : change.patches)
                for (int y = p.y; y < p.y + p.h; ++y)
                    for (int x = p.x; x < p.x + p.w; ++x)
                        frame[static_cast<size_t>(y) * W + x] = paint;
            paint += 0x10101u;
            ASSERT_TRUE(presenter.present(frame.data()));
            EXPECT_EQ(wrongPixels(window.handle(), frame, fit), 0);
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window.handle());
        SDL_FillRect(surface, nullptr, 0x00123456u);
        presenter.markExposed();
        ASSERT_TRUE(presenter.present(frame.data()));
        EXPECT_EQ(wrongPixels(window.handle(), frame, fit), 0) << "uncovered";
    }
}

// Told by the compositor which runs of which rows it wrote since the last
// frame handed over, the window still shows every frame whole: a sprite
// moved (the stage copied back where it was), a tile that stays and one
// that goes, a frame held, a frame cleared, and a frame composed but not
// handed over before the next.
TEST(DirectPresentation, TheCompositorsWordOnWhatItWroteIsEnough)
{
    constexpr int W = SpriteBatch::FrameWidth;
    constexpr int H = SpriteBatch::FrameHeight;
    Texture stage;
    stage.width = W;
    stage.height = H;
    stage.texels = numberedFrame();
    Texture sprites;
    sprites.width = 32;
    sprites.height = 16;
    sprites.texels.assign(32 * 16, 0xFFFF8000u);
    sprites.texels[3] = 0;  // a clear texel, as sprites have
    for (Texture* t : {&stage, &sprites})
        t->noteAlphaLevels();
    const SourceRect tile{0, 0, 16, 16};
    const SourceRect player{16, 0, 32, 16};

    enum class Begin { Stage, Held, Cleared };
    struct Frame {
        const char* name;
        Begin begin;
        std::vector<DrawPos> tiles;
        std::vector<DrawPos> players;
        bool handedOver;
    };
    const Frame frames[] = {
        {"first", Begin::Stage, {{8, 24}, {40, 24}}, {{100, 50}}, true},
        {"the same again", Begin::Stage, {{8, 24}, {40, 24}}, {{100, 50}}, true},
        {"a player moved", Begin::Stage, {{8, 24}, {40, 24}}, {{103, 52}}, true},
        {"a tile gone", Begin::Stage, {{8, 24}}, {{103, 52}}, true},
        {"a player over a tile", Begin::Stage, {{8, 24}}, {{12, 20}}, true},
        {"composed only", Begin::Stage, {{8, 24}, {200, 200}}, {{300, 0}}, false},
        {"after one not handed over", Begin::Stage, {{8, 24}}, {{150, 120}}, true},
        {"held", Begin::Held, {}, {}, true},
        {"the stage again", Begin::Stage, {{8, 24}}, {}, true},
        {"cleared", Begin::Cleared, {}, {{0, 0}}, true},
        {"the stage after a clear", Begin::Stage, {{40, 24}}, {{304, 224}}, true},
    };
    GameWindow window;
    ASSERT_TRUE(window.create("BLASTPIT"));
    ScreenPresenter presenter;
    ASSERT_TRUE(presenter.open(window.handle()));
    ASSERT_EQ(presenter.path(), ScreenPresenter::Path::Direct);
    const Fit fits[] = {
        {true, 640, 480, 0, 0, 640, 480},
        {false, 1024, 600, 112, 0, 800, 600},
    };
    for (const Fit& fit : fits) {
        SCOPED_TRACE(testing::Message() << fit.width << " x " << fit.height);
        presenter.setWholeFactor(fit.whole);
        SDL_SetWindowSize(window.handle(), fit.width, fit.height);
        auto batch = std::make_unique<SpriteBatch>();
        for (const Frame& f : frames) {
            SCOPED_TRACE(f.name);
            if (f.begin == Begin::Held)
                batch->hold();
            batch->beginCleared(0xFF000000u);
            if (f.begin == Begin::Stage)
                batch->draw(stage, nullptr, nullptr, Untinted);
            else if (f.begin == Begin::Held)
                batch->drawHeld();
            for (const DrawPos& at : f.tiles)
                batch->draw(sprites, &tile, &at, Untinted);
            for (const DrawPos& at : f.players)
                batch->draw(sprites, &player, &at, Untinted);
            batch->end();
            if (!f.handedOver)
                continue;
            ASSERT_TRUE(presenter.present(batch->pixels(), batch->writtenRuns()));
            batch->forgetWritten();
            const std::vector<uint32_t> frame(batch->pixels(), batch->pixels() + W * H);
            EXPECT_EQ(wrongPixels(window.handle(), frame, fit), 0);
        }
    }
}

}  // namespace

namespace {

// The pictures the build generated, in the build folder the tests run in.
TEST(GeneratedPictures, AllSixteenLoad)
{
    // The build writes them before any test runs: missing, they are a fault of the build.
    std::FILE* f = std::fopen(pictureFiles[TextureCount - 1].path, "rb");
    ASSERT_NE(f, nullptr) << "no generated pictures in the working directory";
    std::fclose(f);
    auto renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->loadTextures());
    for (int i = 0; i < TextureCount; ++i)
        EXPECT_GT(renderer->texture(static_cast<TextureId>(i)).width, 0) << pictureFiles[i].path;
}

}  // namespace
