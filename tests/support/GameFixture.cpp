/*
 * Puts the game into a known state for each test, with a manual clock, scripted input, recorded
 * audio and made-up pictures in place of the real ones. GameTest runs whole frames: frame() moves
 * the clock on and then runs the game once. FieldTest builds on it with an emptied field in the
 * Play scene, and its step() updates the bombs alone. Fields are written and read back as text,
 * one character a cell, through one shared table. The game's state outlives a test, so SetUp() has
 * to reset whatever a test may change.
 */
#include "support/GameFixture.h"

#include "core/Random.h"
#include "platform/Clock.h"
#include "players/CpuPlayer.h"
#include "support/TestSupport.h"

#include <cstring>

namespace game_test {

namespace {

// The size a made-up picture gets, in texels. Width and height must stay within the bits
// syntheticTexel() has for them.
struct PictureSize {
    TextureId id;
    int width;
    int height;
};

// Large enough for every rectangle the game draws from each picture.
constexpr PictureSize pictureSizes[] = {
    {TextureId::Title, 320, 240},   {TextureId::Stage1, 400, 240},   {TextureId::Stage2, 400, 240},
    {TextureId::Stage3, 400, 240},  {TextureId::Stage4, 400, 240},   {TextureId::Stage5, 400, 240},
    {TextureId::Item, 64, 96},      {TextureId::Icon, 128, 128},     {TextureId::Win, 128, 128},
    {TextureId::Conti, 80, 64},     {TextureId::Eye, 320, 240},      {TextureId::EyeNum, 400, 80},
    {TextureId::Ready, 128, 128},   {TextureId::Hurry, 256, 64},     {TextureId::Man, 256, 120},
    {TextureId::Dan, 64, 144},      {TextureId::Font, 128, 60},      {TextureId::Menu, 320, 424},
    {TextureId::Options, 320, 240}, {TextureId::Champion, 320, 240},
};

}  // namespace

// Gives every texel a colour that tells which picture and place it came from. x takes the low 10
// bits, y the next 9 and the id the 5 below alpha, so x must stay under 1024, y under 512 and the
// id under 32. Id 1 at (5, 3) gives 0xFF080C05.
uint32_t syntheticTexel(TextureId id, int x, int y)
{
    return 0xFF000000u | (static_cast<uint32_t>(id) << 19) | (static_cast<uint32_t>(y) << 10) |
           static_cast<uint32_t>(x);
}

void installSyntheticPictures()
{
    for (const PictureSize& p : pictureSizes) {
        Texture t;
        t.width = p.width;
        t.height = p.height;
        t.texels.resize(static_cast<std::size_t>(p.width * p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                t.texels[static_cast<std::size_t>(y * p.width + x)] = syntheticTexel(p.id, x, y);
        renderer.setTexture(p.id, std::move(t));
    }
}

void GameTest::SetUp()
{
    // The clock and the script are put in place first, because the set-up further down starts the
    // input and the title screen.
    testing_support::useManualClock();
    // Points at the script the input reads, so a later setKey() reaches the game without further
    // calls.
    input = &testing_support::scriptInput();
    AudioLog::setRecording(true);
    AudioLog::clear();
    installSyntheticPictures();
    renderer.failNextBegin = false;

    clearQuitRequest();

    testMatch = MatchState{};
    // Fixed seeds here and for the computer players make each run repeat exactly. Those players
    // get 777, 778 and so on, so they don't all draw the same numbers.
    seedRandom(12345);
    totalPlayers = 2;
    keyboardPlayers = 2;
    computerPlayers = 0;
    startInput();
    for (std::size_t k = 0; k < cpuPlayers.size(); ++k) {
        cpuPlayers[k] = CpuPlayer{};
        cpuPlayers[k].seed(777u + static_cast<uint32_t>(k));
    }
    titleScreen.init();
}

void GameTest::TearDown()
{
    // The match outlives the test, so a trace pointer set by a test must not stay behind in it.
    testMatch.trace = nullptr;
    testing_support::stopScriptingInput();
    AudioLog::setRecording(false);
    clearQuitRequest();
    Clock::useSystemTime();
}

void GameTest::frame(uint32_t ms)
{
    // Before the frame, so that the tick taken in runFrame() includes these milliseconds.
    Clock::advance(ms);
    runFrame();
}

void GameTest::runFrame()
{
    heardNow();
    ::runFrame(testMatch, inputSystem, Clock::tick());
    heardNow();
}

// Returns the number of frames run. A result of maxFrames can mean that the scene changed in the
// last frame or not at all, so check the scene as well.
int GameTest::framesUntilSceneChanges(int maxFrames)
{
    const SceneState before = scene.current();
    int n = 0;
    while (n < maxFrames && scene.current() == before) {
        frame();
        ++n;
    }
    return n;
}

// A failed assertion leaves only this function; the calling test goes on.
void GameTest::startInput()
{
    ASSERT_TRUE(inputSystem.init());
    joypadCount = inputSystem.joypadsFound();
}

void GameTest::seatFourWithTwoPads(int keyboards)
{
    // Set before startInput(), which counts the joypads anew. Two pads, the keyboards and the
    // computer players make four: one keyboard gives one computer player, so pass 0 to 2.
    input->joypadCount = 2;
    startInput();
    ASSERT_EQ(joypadCount, 2);
    keyboardPlayers = keyboards;
    computerPlayers = 2 - keyboards;
    totalPlayers = 4;
}

void GameTest::setKey(uint8_t code, bool down) { input->keys[code] = down ? 0x80 : 0x00; }

// Multiplies each colour channel and divides by 255, rounding to the nearest: 200 tinted with 128
// gives (25600 + 127) / 255 = 100. A channel of 255 changes nothing. The result is opaque whatever
// the alpha of the two.
uint32_t GameTest::tinted(uint32_t texelValue, uint32_t colour)
{
    auto channel = [](uint32_t v, int shift) { return (v >> shift) & 0xFFu; };
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const uint32_t c = (channel(texelValue, shift) * channel(colour, shift) + 127u) / 255u;
        out |= c << shift;
    }
    return out;
}

void GameTest::startNewGameFromTitle()
{
    scene.restore(SceneState::Title);
    newGame(testMatch);
    scene.restore(SceneState::Intro);
}

namespace {

// A character's position is the number of its cell code, from 0 for the dot to 8 for the I, so the
// order must follow CellCode.
constexpr char cellChars[] = ".#SBACMTI";

void layCell(int col, int row, char c)
{
    const char* found = std::strchr(cellChars, c);
    // strchr() also finds the closing zero of the table, so that character has to be refused
    // separately.
    ASSERT_TRUE(found != nullptr && c != '\0') << "unknown cell character " << c;
    const auto code = static_cast<CellCode>(found - cellChars);
    if (code == CellCode::SoftBlock)
        arena.blocks.emplace_back(cellGrid, arena.stageTexture, col, row);
    else if (code == CellCode::Item)
        arena.items.emplace_back(cellGrid, col, row, ItemType::ExtraBomb);
    // Set last, so the cell ends up with the code asked for, whatever making the block or item did
    // to it.
    cellGrid.setCode(col, row, code);
}

}  // namespace

void FieldTest::SetUp()
{
    GameTest::SetUp();
    startNewGameFromTitle();
    scene.restore(SceneState::Play);
    sweepField();
    for (Player& p : playerRoster.players) {
        // Odd ids go to the left edge and even ones to the right, in row 10, out of the way of
        // what tests lay. Only the cell is changed, not x and y.
        p.col = p.id % 2 == 1 ? 0 : 16;
        p.row = 10;
    }
    renderer.sprite().clear(0xFF000000u);
    renderer.sprite().begin();
}

// Grid and lists are emptied together: a block left in its list would have lost its cell.
void FieldTest::sweepField()
{
    cellGrid.clear();
    arena.blocks.clear();
    arena.items.clear();
    fieldObjects.reset();
}

// The reference points at the newest bomb in its list. Laying another of the same kind may move
// the list, so don't keep it across that.
Bomb& FieldTest::lay(BombKind kind, int col, int row, int range, int owner)
{
    fieldObjects.create(cellGrid, kind, owner, col, row, range);
    return fieldObjects.bombsOf(kind).back();
}

void FieldTest::step(uint32_t ms)
{
    Clock::advance(ms);
    fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
    fieldObjects.updateFalling(arena, frameSounds, playerRoster.cellsInPlay());
    heardNow();
}

// Runs whole steps until the total is reached, so it may overshoot: 100 ms in steps of 16 takes 7
// steps, or 112 ms. A step of 0 would not end.
void FieldTest::stepFor(uint32_t totalMs, uint32_t ms)
{
    for (uint32_t done = 0; done < totalMs; done += ms)
        step(ms);
}

void FieldTest::layRow(int row, const std::string& cells)
{
    // One character for each column; a text of another length would shift cells or read past its
    // end.
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(GridColumns));
    for (int col = 0; col < GridColumns; ++col)
        layCell(col, row, cells[static_cast<std::size_t>(col)]);
}

char FieldTest::codeChar(CellCode code)
{
    const auto i = static_cast<std::size_t>(code);
    // The size counts the closing zero, hence the 1 taken off: codes 0 to 8 have a character and
    // anything beyond shows as a question mark.
    return i < sizeof(cellChars) - 1 ? cellChars[i] : '?';
}

// Uses the same characters as layRow(), so the result compares directly with the text a row was
// laid from.
std::string FieldTest::rowCodes(int row)
{
    std::string s;
    for (int col = 0; col < GridColumns; ++col)
        s += codeChar(cellGrid.codeAt(col, row));
    return s;
}

std::string FieldTest::columnCodes(int col)
{
    std::string s;
    for (int row = 0; row < GridRows; ++row)
        s += codeChar(cellGrid.codeAt(col, row));
    return s;
}

}  // namespace game_test
