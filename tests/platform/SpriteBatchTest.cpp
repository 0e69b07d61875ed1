/*
 * Checks a software sprite renderer by drawing small generated textures and reading the frame's
 * pixels back. The fixture's tests start inside an open batch on a black frame and compare pixels
 * with values worked out by hand, usually also counting what changed outside the expected
 * rectangle. The tests without the fixture open and close their own batches, because they depend
 * on how a frame begins. Those on picking and on backdrops have no fixed answers: they draw the
 * same scene a plainer way, by general blending or on a brand new batch, and require identical
 * frames. In the backdrop tests one batch lives through all frames, so what it keeps from earlier
 * ones is under test too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "platform/SpriteBatch.h"

namespace {

// Opaque black doubles as the "untouched" marker for touchedOutside(), so a stray pixel that is
// itself black is not counted.
constexpr uint32_t Black = 0xFF000000u;

// Leaves the texture's alpha classification at its default; a test that relies on clearOrOpaque
// calls noteAlphaLevels() itself. The cast comes before the multiplication so that the product is
// formed in size_t.
Texture solid(int w, int h, uint32_t argb)
{
    Texture t;
    t.width = w;
    t.height = h;
    t.texels.assign(static_cast<size_t>(w) * h, argb);
    return t;
}

// Every texel different, so any misplaced texel shows.
Texture numbered(int w, int h)
{
    Texture t = solid(w, h, 0);
    // The column fills the low bits and the row starts at bit 8, so texel (2, 3) is 0xFF000302.
    // Texel (0, 0) comes out equal to Black, which touchedOutside() cannot tell from an empty
    // pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.texels[static_cast<size_t>(y) * w + x] = 0xFF000000u | static_cast<uint32_t>(y << 8 | x);
    return t;
}

class SpriteBatchTest : public ::testing::Test {
protected:
    // Runs before each TEST_F. The batch is left open, so tests can draw at once, and they read
    // pixels back without calling end() first.
    void SetUp() override
    {
        batch->clear(Black);
        batch->begin();
    }

    // Counts pixels that differ from black outside [x0,x1) x [y0,y1).
    int touchedOutside(int x0, int y0, int x1, int y1) const
    {
        // Only frame coordinates are scanned, so the rectangle may hang over an edge or lie wholly
        // outside. An empty one such as (0, 0, 0, 0) excludes nothing, and the whole frame must
        // then be black for a count of 0.
        int n = 0;
        for (int y = 0; y < SpriteBatch::FrameHeight; ++y)
            for (int x = 0; x < SpriteBatch::FrameWidth; ++x)
                if ((x < x0 || x >= x1 || y < y0 || y >= y1) && batch->pixel(x, y) != Black)
                    ++n;
        return n;
    }

    // GoogleTest builds a new fixture object for each test, so nothing drawn in one test reaches
    // the next.
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
};

TEST_F(SpriteBatchTest, WholeTextureAtNoPositionLandsAtTopLeft)
{
    const Texture t = numbered(5, 3);
    // A null source means the whole texture and a null position means (0, 0). White with full
    // alpha is the neutral tint, so texels must arrive unchanged.
    batch->draw(t, nullptr, nullptr, 0xFFFFFFFFu);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(batch->pixel(x, y), t.at(x, y));
    EXPECT_EQ(touchedOutside(0, 0, 5, 3), 0);
}

TEST_F(SpriteBatchTest, SourceRectangleSelectsTexelsRightAndBottomExclusive)
{
    const Texture t = numbered(8, 8);
    // The order is left, top, right, bottom. Columns 2 to 4 and rows 3 to 6 are taken, a 3 x 4
    // block that lands on pixels (100, 50) to (102, 53).
    const SourceRect src{2, 3, 5, 7};
    const DrawPos pos{100.0f, 50.0f};
    batch->draw(t, &src, &pos, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(batch->pixel(100 + x, 50 + y), t.at(2 + x, 3 + y));
    EXPECT_EQ(touchedOutside(100, 50, 103, 54), 0);
}

// A float position goes to floor(v + 0.5): the nearest pixel, halves rounding up.
TEST_F(SpriteBatchTest, FloatPositionRoundsToNearestPixelHalvesUp)
{
    struct Case {
        float x, y;
        int px, py;
    };
    // The negative values tell floor from truncation: -0.51 + 0.5 is -0.01, which floors to -1 but
    // would truncate to 0. -0.5 gives exactly 0 and stays on the frame.
    const Case cases[] = {
        {10.0f, 20.0f, 10, 20},   {10.49f, 20.2f, 10, 20}, {10.5f, 20.5f, 11, 21},
        {10.51f, 20.99f, 11, 21}, {-0.5f, -0.4f, 0, 0},    {-0.51f, 3.5f, -1, 4},
    };
    const Texture t = solid(1, 1, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        batch->clear(Black);
        const DrawPos pos{c.x, c.y};
        batch->draw(t, nullptr, &pos, 0xFFFFFFFFu);
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        // A pixel off the frame is not read. For the case at x = -1 the check below does the work:
        // its rectangle covers no frame pixel, so a texel wrongly landing in column 0 is counted.
        if (c.px >= 0 && c.py >= 0) {
            EXPECT_EQ(batch->pixel(c.px, c.py), 0xFFFFFFFFu);
        }
        EXPECT_EQ(touchedOutside(c.px, c.py, c.px + 1, c.py + 1), 0);
    }
}

TEST_F(SpriteBatchTest, ClipsAtEveryFrameEdge)
{
    const Texture t = numbered(16, 16);
    struct Case {
        float x, y;
    };
    // Half over each side, then over two opposite corners, then just outside. At x = 312 only 8 of
    // the 16 columns fit; at x = -16 the picture ends exactly where the frame starts, so nothing
    // may show.
    const Case cases[] = {{-8, 100}, {312, 100}, {150, -8}, {150, 232}, {-8, -8}, {312, 232}, {-16, 0}, {320, 240}};
    for (const Case& c : cases) {
        batch->clear(Black);
        const DrawPos pos{c.x, c.y};
        batch->draw(t, nullptr, &pos, 0xFFFFFFFFu);
        SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
        // The positions are whole numbers, so the cast is exact for negative ones too.
        const int ox = static_cast<int>(c.x);
        const int oy = static_cast<int>(c.y);
        // The bounds are the picture's square cut to the frame. For the two positions wholly
        // outside, the loops run zero times and only the count below tests anything.
        for (int y = std::max(oy, 0); y < std::min(oy + 16, 240); ++y)
            for (int x = std::max(ox, 0); x < std::min(ox + 16, 320); ++x)
                ASSERT_EQ(batch->pixel(x, y), t.at(x - ox, y - oy));
        EXPECT_EQ(touchedOutside(ox, oy, ox + 16, oy + 16), 0);
    }
}

TEST_F(SpriteBatchTest, SourceRectangleBeyondTheTextureIsCutToIt)
{
    const Texture t = numbered(4, 4);
    // Cut to the 4 x 4 texture this becomes columns 0 to 3 and rows 2 to 3. The two missing
    // columns on the left leave no gap: texel (0, 2) lands at (0, 0), not at (2, 0).
    const SourceRect src{-2, 2, 10, 9};
    batch->draw(t, &src, nullptr, 0xFFFFFFFFu);
    EXPECT_EQ(batch->pixel(0, 0), t.at(0, 2));
    EXPECT_EQ(batch->pixel(3, 1), t.at(3, 3));
    EXPECT_EQ(touchedOutside(0, 0, 4, 2), 0);
}

// Channels multiply as (t * c + 127) / 255: nearest, and exact for c == 255.
TEST_F(SpriteBatchTest, ColourMultipliesEachChannelRoundedToNearest)
{
    struct Case {
        uint32_t texel, colour, expected;
    };
    // Worked through for 0x80 times 0x80: 128 * 128 + 127 = 16511, and 16511 / 255 gives 64, or
    // 0x40. For 3 times 127 it is 508 / 255 = 1. All alphas are full, so no blending disturbs the
    // products.
    const Case cases[] = {
        {0xFF123456u, 0xFFFFFFFFu, 0xFF123456u}, {0xFFFFFFFFu, 0xFF804020u, 0xFF804020u},
        {0xFF808080u, 0xFF808080u, 0xFF404040u},  // 128*128/255 = 64.25
        {0xFF030303u, 0xFF7F7F7Fu, 0xFF010101u},  // 3*127/255 = 1.49
        {0xFFFF0000u, 0xFF00FFFFu, 0xFF000000u},
    };
    const Texture one = solid(1, 1, 0);
    for (const Case& c : cases) {
        Texture t = one;
        t.texels[0] = c.texel;
        batch->clear(Black);
        batch->draw(t, nullptr, nullptr, c.colour);
        EXPECT_EQ(batch->pixel(0, 0), c.expected) << std::hex << c.texel << " * " << c.colour;
    }
}

TEST_F(SpriteBatchTest, AlphaBlendsOverWhatIsDrawnAndFrameStaysOpaque)
{
    const Texture red = solid(2, 1, 0xFFFF0000u);
    batch->draw(red, nullptr, nullptr, 0xFFFFFFFFu);
    struct Case {
        uint32_t texel, colour, expected;
    };
    // For the first case alpha is 128, so red keeps 255 * 127 / 255 = 127 (0x7F) and blue gains
    // 128 (0x80). The last case reaches the same alpha by multiplying the texel's 255 with the
    // colour's 128.
    const Case cases[] = {
        {0x800000FFu, 0xFFFFFFFFu, 0xFF7F0080u},  // half blue over red
        {0x000000FFu, 0xFFFFFFFFu, 0xFFFF0000u},  // transparent leaves it
        {0xFF00FF00u, 0xFFFFFFFFu, 0xFF00FF00u},  // opaque replaces
        {0xFF0000FFu, 0x80FFFFFFu, 0xFF7F0080u},  // colour alpha halves an opaque texel
    };
    for (const Case& c : cases) {
        // Redrawing the red strip undoes the previous case's blend. It is two pixels wide so that
        // the second one shows whether the blend spilled past its single texel.
        batch->draw(red, nullptr, nullptr, 0xFFFFFFFFu);
        Texture t = solid(1, 1, c.texel);
        batch->draw(t, nullptr, nullptr, c.colour);
        EXPECT_EQ(batch->pixel(0, 0), c.expected) << std::hex << c.texel << " tinted " << c.colour;
        EXPECT_EQ(batch->pixel(1, 0), 0xFFFF0000u);
    }
}

TEST_F(SpriteBatchTest, DrawsOutsideTheBatchAreIgnoredAndClearFillsTheFrame)
{
    const Texture t = solid(4, 4, 0xFFFFFFFFu);
    // Closes the batch that SetUp() opened, so both draws below arrive with no batch open.
    batch->end();
    batch->draw(t, nullptr, nullptr, 0xFFFFFFFFu);
    batch->drawRotated(t, SourceRect{0, 0, 4, 4}, DrawPos{}, DrawPos{2, 2}, 1.0f, 0xFFFFFFFFu);
    // The empty rectangle makes this a check that the whole frame is still black.
    EXPECT_EQ(touchedOutside(0, 0, 0, 0), 0);
    // Unlike the draws, clear() must take effect while no batch is open.
    batch->clear(0xFF112233u);
    EXPECT_EQ(batch->pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(batch->pixel(319, 239), 0xFF112233u);
}

// Quarter turns about (8, 8) keep a 16 x 16 rectangle in its square with the
// texels moved exactly; clockwise on screen.
TEST_F(SpriteBatchTest, QuarterTurnsPermuteTexelsInsideTheirSquare)
{
    struct Case {
        int degrees;
        int (*destX)(int u, int v);
        int (*destY)(int u, int v);
    };
    // Each pair of functions maps a texel's place in the rectangle to its pixel in the square. At
    // 90 degrees texel (0, 0) goes to (15, 0), top left to top right. -90 must match 270, and 450
    // must match 90.
    const Case cases[] = {
        {0, [](int u, int) { return u; }, [](int, int v) { return v; }},
        {90, [](int, int v) { return 15 - v; }, [](int u, int) { return u; }},
        {180, [](int u, int) { return 15 - u; }, [](int, int v) { return 15 - v; }},
        {270, [](int, int v) { return v; }, [](int u, int) { return 15 - u; }},
        {-90, [](int, int v) { return v; }, [](int u, int) { return 15 - u; }},
        {450, [](int, int v) { return 15 - v; }, [](int u, int) { return u; }},
    };
    // The rectangle sits away from the texture's corner, so the centre must be
    // taken from the rectangle's own top-left.
    const Texture t = numbered(48, 32);
    const SourceRect src{16, 8, 32, 24};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        batch->clear(Black);
        // The position is where the unturned rectangle's top-left would lie, and the centre is
        // measured from that corner. The pivot is therefore (48, 72), the middle of the square
        // from (40, 64) to (56, 80).
        batch->drawRotated(t, src, DrawPos{40.0f, 64.0f}, DrawPos{8.0f, 8.0f}, static_cast<float>(degToRad(c.degrees)),
                           0xFFFFFFFFu);
        for (int v = 0; v < 16; ++v)
            for (int u = 0; u < 16; ++u)
                ASSERT_EQ(batch->pixel(40 + c.destX(u, v), 64 + c.destY(u, v)), t.at(16 + u, 8 + v))
                    << "texel " << u << ", " << v;
        EXPECT_EQ(touchedOutside(40, 64, 56, 80), 0);
    }
}

TEST_F(SpriteBatchTest, TurnAboutAPointOtherThanTheMiddleMovesTheRectangle)
{
    // A quarter turn about the top-left corner swings the strip down-left of it.
    const Texture t = numbered(4, 1);
    // Unturned, the strip would cover x 100 to 103 in row 100. Turned clockwise about (100, 100)
    // it runs down column 99, the one just left of the pivot, with texel u in row 100 + u.
    batch->drawRotated(t, SourceRect{0, 0, 4, 1}, DrawPos{100, 100}, DrawPos{0, 0}, static_cast<float>(degToRad(90)),
                       0xFFFFFFFFu);
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ(batch->pixel(99, 100 + u), t.at(u, 0));
    EXPECT_EQ(touchedOutside(99, 100, 100, 104), 0);
}

TEST_F(SpriteBatchTest, TurnedDrawIsTintedBlendedAndClipped)
{
    const Texture t = solid(16, 16, 0x80FFFFFFu);
    // The square spans x -8 to 7 and y 232 to 247, so only its upper right 8 x 8 pixels are on the
    // frame. Half-transparent white tinted green adds 128 of green to black, which gives 0x80.
    batch->drawRotated(t, SourceRect{0, 0, 16, 16}, DrawPos{-8, 232}, DrawPos{8, 8}, static_cast<float>(degToRad(90)),
                       0xFF00FF00u);
    EXPECT_EQ(batch->pixel(0, 232), 0xFF008000u);
    EXPECT_EQ(batch->pixel(7, 239), 0xFF008000u);
    EXPECT_EQ(touchedOutside(0, 232, 8, 240), 0);
}

TEST_F(SpriteBatchTest, SmallTurnKeepsAboutTheSameArea)
{
    // Nearest-texel sampling neither drops nor doubles much of the picture.
    const Texture t = solid(16, 16, 0xFFFFFFFFu);
    batch->drawRotated(t, SourceRect{0, 0, 16, 16}, DrawPos{100, 100}, DrawPos{8, 8}, static_cast<float>(degToRad(30)),
                       0xFFFFFFFFu);
    int lit = 0;
    // The pivot is (108, 108) and the square's corners lie about 11.3 pixels from it, so this
    // window holds the whole turned picture with room to spare.
    for (int y = 80; y < 140; ++y)
        for (int x = 80; x < 140; ++x)
            lit += batch->pixel(x, y) != Black;
    // The exact area is 16 * 16 = 256. The margin allows for pixels along the slanted edges whose
    // sampled point falls just inside or outside.
    EXPECT_NEAR(lit, 256, 12);
    EXPECT_EQ(batch->pixel(108, 108), 0xFFFFFFFFu);
    EXPECT_EQ(batch->pixel(100, 100), Black);  // the corner has turned away
}

// A picture of wholly clear and wholly opaque texels is drawn by picking
// texels, several at a time, and a quarter turn by moving whole texels. Both
// must give exactly what blending texel by texel at the sampled points gives
// (an angle a hair off the quarter takes that general path), at every turn,
// size, pivot, place and clip.
TEST(SpriteBatchPick, PicturesOfClearAndOpaqueTexelsDrawExactlyAsTheyBlend)
{
    // Gives clear texels something detailed to show, so a pixel wrongly kept or replaced is
    // noticed.
    const Texture background = numbered(320, 240);
    struct Shape {
        int w, h;
        DrawPos centre;
    };
    // Sizes include odd widths and strips one texel thick, with pivots in corners and off the
    // middle, so that leftovers after drawing several texels at a time are covered too.
    const Shape shapes[] = {{16, 16, {8, 8}}, {7, 5, {3, 2}}, {13, 9, {0, 0}},  {1, 6, {1, 3}},
                            {6, 1, {5, 0}},   {4, 4, {2, 2}}, {32, 20, {9, 14}}};
    const DrawPos places[] = {{40, 64}, {-5, -3}, {313, 236}, {100.5f, 50.5f}, {-20, 230}};
    const int turns[] = {-1, 0, 90, 180, 270, -90};  // -1: an unturned draw
    // In radians. A point 30 pixels from the pivot moves by less than 0.0001 pixel, yet the offset
    // is still several float steps at 270 degrees and so is not lost in the addition.
    constexpr float Hair = 3e-6f;
    auto batch = std::make_unique<SpriteBatch>();
    // Draws one picture over the numbered background and returns a copy of the frame, since the
    // next call draws into the same batch. For a negative turn it uses draw(), and the centre and
    // the offset play no part.
    const auto compose = [&batch, &background](const Texture& t, const SourceRect& src, DrawPos place, DrawPos centre,
                                               int turn, float off) {
        batch->clear(Black);
        batch->begin();
        batch->draw(background, nullptr, nullptr, 0xFFFFFFFFu);
        if (turn < 0)
            batch->draw(t, &src, &place, 0xFFFFFFFFu);
        else
            batch->drawRotated(t, src, place, centre, static_cast<float>(degToRad(turn)) + off, 0xFFFFFFFFu);
        batch->end();
        return std::vector<uint32_t>(batch->pixels(),
                                     batch->pixels() + SpriteBatch::FrameWidth * SpriteBatch::FrameHeight);
    };
    for (const Shape& shape : shapes) {
        Texture keyed = numbered(shape.w + 3, shape.h + 2);  // drawn from inside a larger sheet
        // Clears about a third of the texels. The i / 5 term shifts the pattern after each five
        // texels, so the clear ones do not fall in plain stripes. Those left are opaque, as
        // numbered() makes them.
        for (size_t i = 0; i < keyed.texels.size(); ++i)
            if ((i * 7 + i / 5) % 3 == 0)
                keyed.texels[i] = 0;
        // Must follow the edits above, because the flag is worked out from the texels as they are
        // at the call.
        keyed.noteAlphaLevels();
        ASSERT_TRUE(keyed.clearOrOpaque);
        // Same texels, but with the flag off the picture is drawn by blending, which gives a
        // reference for the picked drawing.
        Texture blended = keyed;
        blended.clearOrOpaque = false;
        // Two columns are left over on the left, one on the right and one row above and below, so
        // reading past the rectangle brings in foreign texels.
        const SourceRect src{2, 1, 2 + shape.w, 1 + shape.h};
        for (const DrawPos& place : places)
            for (int turn : turns) {
                SCOPED_TRACE(testing::Message() << shape.w << "x" << shape.h << " at " << place.x << ", " << place.y
                                                << " turned " << turn);
                // An unturned draw, turn -1, is compared with a rotation of a hair above zero,
                // hence the max().
                const std::vector<uint32_t> sampled = compose(blended, src, place, shape.centre, std::max(turn, 0),
                                                              Hair);
                ASSERT_TRUE(compose(blended, src, place, shape.centre, turn, 0) == sampled);
                ASSERT_TRUE(compose(keyed, src, place, shape.centre, turn, 0) == sampled);
            }
    }
}

TEST(SpriteBatchPick, OnlyPicturesWithoutTexelsInBetweenArePicked)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> texels;
        bool clearOrOpaque;
    };
    // Only alpha counts: 0x00FFFFFF is clear despite its white channels. Alphas 0xFE and 0x01 are
    // the nearest misses at either end, and a picture with no texels passes because none of them
    // is in between.
    const Case cases[] = {
        {"opaque and clear", {0xFF102030u, 0x00000000u, 0x00FFFFFFu, 0xFFFFFFFFu}, true},
        {"one texel nearly opaque", {0xFF102030u, 0xFE102030u}, false},
        {"one texel nearly clear", {0x00000000u, 0x01000000u}, false},
        {"no texels", {}, true},
    };
    for (const Case& c : cases) {
        Texture t;
        t.texels = c.texels;
        t.noteAlphaLevels();
        EXPECT_EQ(t.clearOrOpaque, c.clearOrOpaque) << c.what;
    }
}

// A frame begun with a clear is black wherever its first draw leaves it
// uncovered or shows through, and nowhere else.
TEST(SpriteBatchClear, TheClearShowsWhereverTheFirstDrawLeavesTheFrameUncovered)
{
    // No case draws this colour, so a pixel that still has it after end() was never cleared.
    constexpr uint32_t Stale = 0xFF123456u;
    constexpr uint32_t Grey = 0xFF404040u;
    Texture holed = solid(320, 240, Grey);
    holed.texels[100 * 320 + 7] = 0;              // a see-through texel in row 100
    holed.texels[200 * 320 + 300] = 0x80FFFFFFu;  // and a half-transparent one
    const Texture wide = solid(400, 240, Grey);
    const Texture small = solid(16, 16, Grey);
    struct Case {
        const char* what;
        const Texture* texture;
        DrawPos pos;
        int x, y;           // a pixel to look at
        uint32_t expected;  // what it shows
    };
    // At {0, 1} the background covers rows 1 to 239 and leaves row 0 to the clear.
    // Half-transparent white over black gives 128 in each channel, 0xFF808080. With no draw at
    // all, end() must still leave a black frame.
    const Case cases[] = {
        {"an opaque background over all", &wide, {0, 0}, 319, 239, Grey},
        {"a background one pixel short", &wide, {0, 1}, 100, 0, Black},
        {"a background one pixel short, under it", &wide, {0, 1}, 100, 1, Grey},
        {"a see-through texel", &holed, {0, 0}, 7, 100, Black},
        {"beside the see-through texel", &holed, {0, 0}, 8, 100, Grey},
        {"a half-transparent texel over the clear", &holed, {0, 0}, 300, 200, 0xFF808080u},
        {"a small sprite", &small, {50, 50}, 0, 0, Black},
        {"nothing drawn at all", nullptr, {0, 0}, 160, 120, Black},
    };
    auto batch = std::make_unique<SpriteBatch>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the frame with leftovers that beginCleared() has to replace.
        batch->clear(Stale);
        batch->beginCleared(Black);
        if (c.texture != nullptr)
            batch->draw(*c.texture, nullptr, &c.pos, 0xFFFFFFFFu);
        batch->end();
        EXPECT_EQ(batch->pixel(c.x, c.y), c.expected);
        int stale = 0;
        for (int i = 0; i < SpriteBatch::FrameWidth * SpriteBatch::FrameHeight; ++i)
            stale += batch->pixels()[i] == Stale;
        EXPECT_EQ(stale, 0);
    }
}

// A turned first draw and a tinted one clear the frame before they blend.
TEST(SpriteBatchClear, TurnedAndTintedFirstDrawsLandOnTheClearedFrame)
{
    const Texture t = solid(320, 240, 0x80FFFFFFu);
    auto batch = std::make_unique<SpriteBatch>();
    // White makes a missing clear visible: half green over white would keep about half of the red
    // and blue, while over black both are 0.
    batch->clear(0xFFFFFFFFu);
    batch->beginCleared(Black);
    batch->draw(t, nullptr, nullptr, 0xFF00FF00u);
    batch->end();
    EXPECT_EQ(batch->pixel(5, 5), 0xFF008000u);

    // Whitens the frame again, so the black expected at (5, 5) can come only from the second
    // beginCleared().
    batch->clear(0xFFFFFFFFu);
    batch->beginCleared(Black);
    batch->drawRotated(t, SourceRect{0, 0, 16, 16}, DrawPos{100, 100}, DrawPos{8, 8}, static_cast<float>(degToRad(90)),
                       0xFFFFFFFFu);
    batch->end();
    EXPECT_EQ(batch->pixel(108, 108), 0xFF808080u);
    EXPECT_EQ(batch->pixel(5, 5), Black);
}

// A frame begun with the backdrop of the frame before copies it back only
// where that frame drew over it: every frame must come out as one drawn
// afresh, whatever was drawn before it, turned, tinted, clipped, held, or
// with the backdrop changed, moved or replaced by another picture.
TEST(SpriteBatchBackdrop, EveryFrameIsTheFrameDrawnAfresh)
{
    // Wider than the frame, so that StageMoved can show another 320-pixel window of the same
    // texture.
    Texture stage = numbered(400, 240);
    Texture other = solid(320, 240, 0xFF336699u);
    Texture holed = numbered(320, 240);
    holed.texels[5 * 320 + 5] = 0;  // not a backdrop: one texel shows what lies under it
    Texture sprite = numbered(24, 20);
    for (int i = 0; i < 24 * 20; i += 7)
        sprite.texels[static_cast<size_t>(i)] = 0;  // clear texels
    // One half-transparent texel keeps the sprite from counting as clearOrOpaque, so sprites here
    // are blended and not just picked.
    sprite.texels[3] = 0x80FFFFFFu;
    for (Texture* t : {&stage, &other, &holed, &sprite})
        t->noteAlphaLevels();

    enum class Begin { Stage, StageMoved, Other, Holed, Cleared, Held, StageRenewed };
    // The fixed seed repeats the same scenes on each run, so a failing frame number can be
    // reproduced.
    Random dice;
    dice.seed(7);
    // The finished frame before the current one, black at first. It stands in for the held frame
    // on the fresh batch, which has no past of its own.
    std::vector<uint32_t> last(SpriteBatch::FrameWidth * SpriteBatch::FrameHeight, Black);
    auto batch = std::make_unique<SpriteBatch>();
    // Repeated stages let the backdrop be reused; the other entries interrupt that in different
    // ways, and going back to the stage checks that nothing outdated is reused.
    const Begin begins[] = {Begin::Stage, Begin::Stage, Begin::Stage,        Begin::StageMoved, Begin::Stage,
                            Begin::Other, Begin::Stage, Begin::Cleared,      Begin::Stage,      Begin::Stage,
                            Begin::Held,  Begin::Stage, Begin::StageRenewed, Begin::Stage,      Begin::Holed,
                            Begin::Holed, Begin::Stage, Begin::Stage};
    int frame = 0;
    for (const Begin begin : begins) {
        SCOPED_TRACE(frame++);
        if (begin == Begin::StageRenewed) {
            // The texels change in place while the texture object and its size stay the same, so
            // neither reveals that the backdrop is a new picture. The XOR flips the low bit of
            // each colour channel and leaves alpha alone.
            for (uint32_t& t : stage.texels)
                t ^= 0x00010101u;
            stage.noteAlphaLevels();
        }
        const SourceRect moved{40, 0, 360, 240};
        Texture held;
        held.width = SpriteBatch::FrameWidth;
        held.height = SpriteBatch::FrameHeight;
        held.texels = last;
        // Begins the frame and lays the backdrop. Both batches get the same calls except for a
        // held frame, which the fresh batch can only draw from the copy in last.
        const auto draws = [&](SpriteBatch& b, bool fresh) {
            b.beginCleared(Black);
            switch (begin) {
            case Begin::Stage:
            case Begin::StageRenewed: b.draw(stage, nullptr, nullptr, Untinted); break;
            case Begin::StageMoved: b.draw(stage, &moved, nullptr, Untinted); break;
            case Begin::Other: b.draw(other, nullptr, nullptr, Untinted); break;
            case Begin::Holed: b.draw(holed, nullptr, nullptr, Untinted); break;
            case Begin::Cleared: break;
            case Begin::Held:
                if (fresh)
                    b.draw(held, nullptr, nullptr, Untinted);
                else
                    b.drawHeld();
                break;
            }
        };
        // The same sprites on both, at random places, some off the edges.
        struct Sprite {
            DrawPos pos;
            int kind;
            int degrees;
            uint32_t colour;
        };
        // Rolled once per frame and then drawn on both batches; rolling inside drawSprites would
        // give each batch a different scene.
        std::vector<Sprite> sprites;
        for (int i = 0, n = 3 + dice.below(8); i < n; ++i)
            sprites.push_back(
                {DrawPos{static_cast<float>(dice.below(360) - 20), static_cast<float>(dice.below(280) - 20)},
                 dice.below(4), 30 * dice.below(12), dice.below(3) == 0 ? 0xC0FF8040u : Untinted});
        // Kind 0 is a plain draw, kind 1 turns about the sprite's middle and the rest turn about
        // an off-centre, fractional pivot. Angles are multiples of 30 degrees, so quarter turns
        // and slanted ones both occur.
        const auto drawSprites = [&](SpriteBatch& b) {
            for (const Sprite& s : sprites) {
                const SourceRect src{0, 0, 24, 20};
                if (s.kind == 0)
                    b.draw(sprite, &src, &s.pos, s.colour);
                else
                    b.drawRotated(sprite, src, s.pos, DrawPos{s.kind == 1 ? 12.0f : 5.5f, 10.0f},
                                  static_cast<float>(degToRad(s.degrees)), s.colour);
            }
            b.end();
        };
        // Called before the new frame begins, while the batch still has the picture that last is a
        // copy of.
        if (begin == Begin::Held)
            batch->hold();
        // A new batch for each frame has nothing to reuse, which makes it the reference.
        auto fresh = std::make_unique<SpriteBatch>();
        draws(*fresh, true);
        drawSprites(*fresh);
        draws(*batch, false);
        drawSprites(*batch);
        int wrong = 0;
        for (size_t i = 0; i < last.size(); ++i)
            wrong += batch->pixels()[i] != fresh->pixels()[i];
        EXPECT_EQ(wrong, 0);
        last.assign(fresh->pixels(), fresh->pixels() + last.size());
    }
}

// Tiles drawn at the same places frame after frame straight over the
// backdrop lie in the frame with it and are not drawn again: every frame
// must still come out as one drawn afresh while tiles come, stay, change,
// go, are drawn twice, overlap, cross an edge, are drawn over before and
// after their turn, have their picture renewed, and while the backdrop is
// left for a held frame or another picture.
TEST(SpriteBatchBackdrop, TilesLyingOnTheBackdropComeOutAsDrawnAfresh)
{
    Texture stage = numbered(320, 240);
    Texture other = solid(320, 240, 0xFF336699u);
    Texture tiles = numbered(96, 16);
    // Holes every third column from 32 to 47; in row 5 they are half-transparent instead of clear.
    // That row makes clearOrOpaque false for the entire sheet, although several rectangles cut
    // from it are fully opaque.
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; x += 3)
            tiles.texels[static_cast<size_t>(y) * 96 + x] = y == 5 ? 0x80FFFFFFu : 0;  // a crumbling tile
    for (const int corner : {80, 95, 15 * 96 + 80, 15 * 96 + 95})
        tiles.texels[static_cast<size_t>(corner)] = 0;
    Texture sprite = numbered(24, 20);
    for (int i = 0; i < 24 * 20; i += 5)
        sprite.texels[static_cast<size_t>(i)] = 0;
    for (Texture* t : {&stage, &other, &tiles, &sprite})
        t->noteAlphaLevels();

    // Opaque 16 x 16, opaque 16 x 16, see-through, opaque 8 x 8, opaque but
    // too thin, opaque 24 x 16, and 16 x 16 with clear corners as a block.
    const SourceRect kinds[] = {{0, 0, 16, 16}, {16, 0, 32, 16}, {32, 0, 48, 16}, {48, 0, 56, 8},
                                {56, 0, 64, 4}, {56, 0, 80, 16}, {80, 0, 96, 16}};
    constexpr int KindCount = static_cast<int>(sizeof kinds / sizeof kinds[0]);
    // On the field's runs, off them, over an edge, and two places that overlap.
    const DrawPos places[] = {{8, 24},  {24, 24}, {40, 24},  {8, 40},    {24, 40},   {40, 40},   {56, 40},
                              {13, 77}, {29, 77}, {-4, 100}, {312, 120}, {100, 100}, {108, 104}, {200, 224},
                              {160, 8}, {176, 8}, {192, 8},  {72, 56},   {88, 56},   {150, 150}};
    constexpr int PlaceCount = static_cast<int>(sizeof places / sizeof places[0]);
    // Carries over from frame to frame, so a tile can lie unchanged at its place for a while.
    // About half the places start empty, the others with one of the first two kinds.
    int shown[PlaceCount];  // the kind at each place, or -1
    Random dice;
    dice.seed(11);
    for (int& kind : shown)
        kind = dice.below(2) == 0 ? -1 : dice.below(2);

    enum class Begin { Stage, Other, Held, TilesRenewed };
    std::vector<uint32_t> last(SpriteBatch::FrameWidth * SpriteBatch::FrameHeight, Black);
    auto batch = std::make_unique<SpriteBatch>();
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE(frame);
        // Out of 24 rolls, 21 keep the plain stage, which gives runs of frames in which tiles can
        // stay. TilesRenewed also draws the stage and changes only the tile sheet.
        const int roll = dice.below(24);
        const Begin begin = roll == 0   ? Begin::Other
                            : roll == 1 ? Begin::Held
                            : roll == 2 ? Begin::TilesRenewed
                                        : Begin::Stage;
        if (begin == Begin::TilesRenewed) {
            // Flips one bit in each colour channel and keeps alpha, so the see-through texels stay
            // where they were. A second renewal brings the first picture back.
            for (uint32_t& t : tiles.texels)
                t ^= 0x00020202u;
            tiles.noteAlphaLevels();
        }
        // A place is rolled again in about one frame of eight, so most tiles stay. A third of
        // those rolls empty the place; the others may pick the kind already there.
        for (int& kind : shown)
            if (dice.below(8) == 0)
                kind = dice.below(3) == 0 ? -1 : dice.below(KindCount);
        // Sprites drawn before the tiles (as bombs lie under blocks) and
        // after them (as players walk in front), now and then a tile twice.
        struct Sprite {
            DrawPos pos;
            bool turned;
            uint32_t colour;
        };
        // Up to three sprites, kept to the upper left part of the frame where many of the tile
        // places are, so that they often overlap tiles.
        const auto someSprites = [&] {
            std::vector<Sprite> sprites;
            for (int i = 0, n = dice.below(4); i < n; ++i)
                sprites.push_back(
                    {DrawPos{static_cast<float>(dice.below(120) - 10), static_cast<float>(dice.below(150))},
                     dice.below(3) == 0, dice.below(4) == 0 ? 0xC0FF8040u : Untinted});
            return sprites;
        };
        const std::vector<Sprite> under = someSprites();
        const std::vector<Sprite> over = someSprites();
        // The -1 matches no place, so in such frames no tile is doubled. If the chosen place is
        // empty, nothing is drawn there either.
        const int twice = dice.below(4) == 0 ? dice.below(PlaceCount) : -1;

        Texture held;
        held.width = SpriteBatch::FrameWidth;
        held.height = SpriteBatch::FrameHeight;
        held.texels = last;
        // Draws the whole frame in a fixed order: backdrop, sprites below, tiles, sprites above.
        // Everything random was rolled beforehand, so both batches receive the same scene.
        const auto drawFrame = [&](SpriteBatch& b, bool fresh) {
            b.beginCleared(Black);
            if (begin == Begin::Other)
                b.draw(other, nullptr, nullptr, Untinted);
            else if (begin == Begin::Held && fresh)
                b.draw(held, nullptr, nullptr, Untinted);
            else if (begin == Begin::Held)
                b.drawHeld();
            else
                b.draw(stage, nullptr, nullptr, Untinted);
            const auto drawSprites = [&](const std::vector<Sprite>& sprites) {
                const SourceRect src{0, 0, 24, 20};
                for (const Sprite& s : sprites) {
                    if (s.turned)
                        b.drawRotated(sprite, src, s.pos, DrawPos{12.0f, 10.0f}, static_cast<float>(degToRad(90)),
                                      s.colour);
                    else
                        b.draw(sprite, &src, &s.pos, s.colour);
                }
            };
            drawSprites(under);
            for (int p = 0; p < PlaceCount; ++p) {
                if (shown[p] < 0)
                    continue;
                // Tiles can overlap even at neighbouring places: the 24-pixel kind at (8, 24)
                // reaches x = 31 and runs under the tile at (24, 24). Later places must come out
                // on top.
                b.draw(tiles, &kinds[shown[p]], &places[p], Untinted);
                // The second draw uses the next kind, wrapping from the last to the first, so
                // another picture covers the one just drawn at the same place.
                if (p == twice)
                    b.draw(tiles, &kinds[(shown[p] + 1) % KindCount], &places[p], Untinted);
            }
            drawSprites(over);
            b.end();
        };
        if (begin == Begin::Held)
            batch->hold();
        auto fresh = std::make_unique<SpriteBatch>();
        drawFrame(*fresh, true);
        drawFrame(*batch, false);
        // Counting the differing pixels gives one failure with a number per frame instead of one
        // for each pixel.
        int wrong = 0;
        for (size_t i = 0; i < last.size(); ++i)
            wrong += batch->pixels()[i] != fresh->pixels()[i];
        EXPECT_EQ(wrong, 0);
        // Copied from the reference and not from the batch under test, so a later held frame is
        // compared with the right picture.
        last.assign(fresh->pixels(), fresh->pixels() + last.size());
    }
}

}  // namespace
