/*
 * Draws tiny pictures from sources written in the tests and checks single texels, or the exact
 * error text. The sources go through drawOne, which loads them and draws their first picture in
 * memory, so no file is read or written. Texels are checked both inside and just outside each
 * shape, to catch one that is shifted or too large.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "pictures/PictureScript.h"

namespace {

constexpr uint32_t Red = 0xFFCC2020u;

// One picture drawn from a short source, the error kept for the cases that fail.
struct Drawn {
    bool ok = false;
    std::string error;
    Canvas canvas;
};

Drawn drawOne(const std::string& source)
{
    PictureScript script;
    Drawn drawn;
    drawn.ok = script.loadText("t.txt", "colour red #CC2020\n" + source) && !script.pictures().empty() &&
               script.draw(script.pictures().front(), drawn.canvas);
    drawn.error = script.error();
    return drawn;
}

}  // namespace

TEST(PictureScript, MacroStepsPlaceShapesByTheirValues)
{
    // With x=2 and y=3 the step becomes rect 2+1 3*2 2 1, which covers (3, 6) and (4, 6) only.
    const Drawn drawn = drawOne("macro dot\nrect $x+1 $y*2 2 1 red\nend\n"
                                "picture a.png 8 8\ncall dot x=2 y=3\nend\n");
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.canvas.at(3, 6), Red);
    EXPECT_EQ(drawn.canvas.at(4, 6), Red);
    EXPECT_EQ(drawn.canvas.at(5, 6), 0u);
    EXPECT_EQ(drawn.canvas.at(3, 5), 0u);
}

TEST(PictureScript, SpritesAndTextFollowTheirLegendAndGlyphs)
{
    // The sprite has ink at its top left and bottom right. Flipped in x, the top texel moves from
    // column 0 to column 1. The text has two glyphs one texel wide.
    const Drawn drawn = drawOne("legend l r=red\nsprite s l\nr.\n.r\nend\n"
                                "font f 2\nglyph I\n#\n#\nend\n"
                                "picture a.png 8 8\nsprite s 0 0 flip=x\ntext f 5 1 \"II\" fill=red\nend\n");
    ASSERT_TRUE(drawn.ok) << drawn.error;
    EXPECT_EQ(drawn.canvas.at(1, 0), Red);
    EXPECT_EQ(drawn.canvas.at(0, 0), 0u);
    EXPECT_EQ(drawn.canvas.at(5, 2), Red);
    EXPECT_EQ(drawn.canvas.at(6, 2), 0u);  // the font's one-texel spacing
    EXPECT_EQ(drawn.canvas.at(7, 2), Red);
}

TEST(PictureScript, ScaledSpritesBlowEachTexelUpToASquare)
{
    // Placed at (1, 1) with scale 3, the first inked texel covers 1 to 3 both ways and the second
    // 4 to 6, so they meet only at a corner.
    const Drawn drawn = drawOne("legend l r=red\nsprite s l\nr.\n.r\nend\n"
                                "picture a.png 8 8\nsprite s 1 1 scale=3\nend\n");
    ASSERT_TRUE(drawn.ok) << drawn.error;
    for (const auto& [x, y, red] : {std::tuple{1, 1, true},
                                    {3, 3, true},
                                    {4, 1, false},
                                    {4, 4, true},
                                    {6, 6, true},
                                    {7, 7, false},
                                    {1, 4, false}})
        EXPECT_EQ(drawn.canvas.at(x, y), red ? Red : 0u) << x << "," << y;
}

// Four rays around the middle of an 8 x 8 square: the wedges from right to
// down-right, down to down-left, left to up-left, up to up-right are tinted.
TEST(PictureScript, RaysTintEveryOtherWedgeAndKeepWhatIsUnder)
{
    // The cleared corner at (7, 0) lies in a tinted wedge, so it shows that the rays leave
    // see-through texels alone.
    const Drawn drawn = drawOne("colour white #FFFFFF\ncolour black #000000\n"
                                "picture a.png 8 8\nrect 0 0 8 8 black\nclear 7 0 1 1\n"
                                "rays 0 0 8 8 4 4 4 white 50\nend\n");
    ASSERT_TRUE(drawn.ok) << drawn.error;
    // Half way from black to white is 255 * 50 / 100 = 127 in whole numbers, which is 7F.
    constexpr uint32_t Half = 0xFF7F7F7Fu;
    constexpr uint32_t Black = 0xFF000000u;
    for (const auto& [x, y, tinted] : {std::tuple{7, 5, true},  // right, a little down
                                       {5, 7, false},           // down, a little right
                                       {2, 7, true},            // down, a little left
                                       {0, 5, false},           // left, a little down
                                       {0, 2, true},            // left, a little up
                                       {2, 0, false},           // up, a little left
                                       {5, 0, true},            // up, a little right
                                       {7, 2, false}})          // right, a little up
        EXPECT_EQ(drawn.canvas.at(x, y), tinted ? Half : Black) << x << "," << y;
    EXPECT_EQ(drawn.canvas.at(7, 0), 0u) << "see-through stays so";
}

TEST(PictureScript, MistakesAreReportedWhereTheyAre)
{
    // A missing end is reported at the line that opened the block, and a missing macro value at
    // the line in the macro's body, not at the call.
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"picture a.png 8 8\nrect 0 0 4\nend\n", "t.txt:3: wrong arguments for 'rect': X Y W H COLOUR"},
        {"picture a.png 8 8\nrays 0 0 8 8 4 4 red 50\nend\n",
         "t.txt:3: wrong arguments for 'rays': X Y W H CX CY RAYS COLOUR PERCENT"},
        {"picture a.png 8 8\nwobble\nend\n", "t.txt:3: unknown step 'wobble'"},
        {"shape x\n", "t.txt:2: unknown statement 'shape'"},
        {"picture a.png 8 8\nrect 0 0 1 1 red\n", "t.txt:2: no 'end' for this block"},
        {"macro m\nrect $x 0 1 1 red\nend\npicture a.png 8 8\ncall m\nend\n",
         "t.txt:3: macro value not given in: rect $x 0 1 1 red"},
        {"font f 2\nglyph a\n##\n#\nend\n", "t.txt:5: glyph rows differ in width"},
        {"colour g #00FF00\n", "t.txt:2: opaque pure green is the game's see-through key"},
        {"picture ../a.png 8 8\nend\n", "t.txt:2: picture paths stay inside the output folder"},
        {"sprite s stage\nx\nend\npicture a.png 8 8\nsprite s 0 0 scale=0\nend\n",
         "t.txt:6: a sprite's scale is a whole number from 1 to 64"},
    };
    for (const auto& c : cases) {
        const Drawn drawn = drawOne(c.source);
        EXPECT_FALSE(drawn.ok) << c.source;
        EXPECT_EQ(drawn.error, c.error) << c.source;
    }
}
