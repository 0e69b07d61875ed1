// Plays a scripted four-player match with the game's own pictures and writes
// the composed frames the README shows, as binary PPM files:
//   title.ppm        the first title frame
//   screenshot.ppm   the busiest frame of the match (most cells ablaze)
//   play_NNN.ppm     every tenth frame of eight seconds of play
//   item_NAME.pam    the picture of each item as it lies on the field
// Run it in the folder that holds img/. Time, dice and buttons are fixed, so
// every run writes the same pictures.
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "arena/CellGrid.h"
#include "arena/Item.h"
#include "arena/ItemType.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "flow/TitleScreen.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/Renderer.h"
#include "platform/TextureId.h"

namespace {

// The match this program plays.
MatchState match;

constexpr uint32_t FrameMs = 8;
constexpr int FramesBeforeRecording = 400;  // three seconds into the match
constexpr int RecordedFrames = 1000;        // then eight seconds
constexpr int RecordEvery = 10;

using Frame = std::vector<uint32_t>;

// Indexed by ItemType.
constexpr const char* ItemNames[] = {"extra-bomb", "speed-up", "fire-up",    "piercing-bomb", "remote-bomb",
                                     "mine",       "shield",   "speed-down", "kick",          "surprise"};
// Surprise must be the tenth value, number 9, for this to build. ItemNames is indexed by the
// type's number, so a type put in before Surprise needs its name at the same place in the table.
static_assert(std::size(ItemNames) == static_cast<size_t>(ItemType::Surprise) + 1);

// Copies the composed picture row by row: pixel (x, y) lands at y * FrameWidth + x. As a copy it
// outlives the drawing of later frames, which lets main hold on to the busiest one until the end.
Frame grabFrame()
{
    Frame frame(static_cast<size_t>(SpriteBatch::FrameWidth) * SpriteBatch::FrameHeight);
    for (int y = 0; y < SpriteBatch::FrameHeight; ++y)
        for (int x = 0; x < SpriteBatch::FrameWidth; ++x)
            frame[static_cast<size_t>(y) * SpriteBatch::FrameWidth + x] = renderer.sprite().pixel(x, y);
    return frame;
}

// Takes each pixel as 0xAARRGGBB and writes red, green and blue, leaving the alpha out: 0xFF204060
// becomes the bytes 20 40 60.
bool writePpm(const std::string& path, const Frame& frame)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", SpriteBatch::FrameWidth, SpriteBatch::FrameHeight);
    std::vector<unsigned char> bytes;
    bytes.reserve(frame.size() * 3);
    for (uint32_t p : frame) {
        bytes.push_back(static_cast<unsigned char>(p >> 16));
        bytes.push_back(static_cast<unsigned char>(p >> 8));
        bytes.push_back(static_cast<unsigned char>(p));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, as buffered bytes may fail only when they are flushed here.
    return std::fclose(out) == 0 && written;
}

// With its transparency, as the README shows it on any background.
bool writeItemPam(const std::string& path, ItemType type)
{
    // An item is built on a grid, so it gets one of its own and the match's field is left alone.
    CellGrid scratch;
    Item item(scratch, 0, 0, type);
    item.updateSourceRect();
    const SourceRect& r = item.srcRect;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    // right and bottom lie just outside the picture, as in the loops below, so the plain
    // differences are its width and height.
    std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", r.right - r.left,
                 r.bottom - r.top);
    const Texture& picture = renderer.texture(TextureId::Item);
    bool written = true;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // The alpha is in the top byte here but comes last in the file: 0x80FF4020 goes out as
            // FF 40 20 80.
            const uint32_t p = picture.at(x, y);
            const unsigned char rgba[4] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                           static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
            written = written && std::fwrite(rgba, 1, 4, out) == 4;
        }
    return std::fclose(out) == 0 && written;
}

// Measures how busy a frame is, for main's choice of the screenshot. The three blast codes count
// alike, and a cell adds at most one.
int cellsAblaze()
{
    int n = 0;
    for (int col = 0; col < GridColumns; ++col)
        for (int row = 0; row < GridRows; ++row) {
            const CellCode code = match.arena.grid.codeAt(col, row);
            n += code == CellCode::BlastCentre || code == CellCode::BlastMiddle || code == CellCode::BlastTip ? 1 : 0;
        }
    return n;
}

// One wandering player: a direction held for a while; now and then a bomb,
// after which he runs back the way he came.
struct Wanderer {
    int direction = 0;  // 0 still, 1 left, 2 right, 3 up, 4 down
    int framesLeft = 0;
    bool bomb = false;

    // Runs once a frame for each player. The order and number of draws from the shared dice shape
    // everything that follows, so one more draw here changes all later moves of all four players.
    void step(std::mt19937& dice)
    {
        // The bomb button is down for the one frame in which it is chosen, then released, so that
        // the next bomb is a new press.
        bomb = false;
        // A count of 15 holds the direction for 15 frames, this one included, or 120 ms. The
        // starting 0 drops to -1, so the first step chooses at once.
        if (--framesLeft > 0)
            return;
        constexpr int Opposite[5] = {0, 2, 1, 4, 3};
        // Three times in ten (0, 1 or 2 out of 0 to 9) a walk ends with a bomb. A player who has
        // not moved yet lays none, as he has no way back to run.
        bomb = direction != 0 && std::uniform_int_distribution<int>(0, 9)(dice) < 3;
        if (bomb) {
            direction = Opposite[direction];
            framesLeft = 60;
            return;
        }
        direction = std::uniform_int_distribution<int>(1, 4)(dice);
        framesLeft = std::uniform_int_distribution<int>(15, 60)(dice);
    }
};

// Players 0 and 1 steer the joypads, 2 and 3 the two key sets. Every control is written each
// frame, pressed or not, so nothing stays held from the frame before.
void pressButtons(InputScript& script, const Wanderer (&players)[4])
{
    for (int pad = 0; pad < 2; ++pad) {
        const Wanderer& w = players[pad];
        JoypadState& state = script.joypads[pad];
        state.x = w.direction == 1 ? -1000 : w.direction == 2 ? 1000 : 0;
        state.y = w.direction == 3 ? -1000 : w.direction == 4 ? 1000 : 0;
        state.buttons[0] = w.bomb ? 0x80 : 0;
    }
    // Left, right, up, down, bomb: the first four follow Wanderer's directions 1 to 4, so key k is
    // down when the direction is k + 1.
    const uint8_t keySets[2][5] = {
        {KeyCode::A, KeyCode::D, KeyCode::W, KeyCode::S, KeyCode::R},
        {KeyCode::J, KeyCode::L, KeyCode::I, KeyCode::K, KeyCode::P},
    };
    for (int set = 0; set < 2; ++set) {
        const Wanderer& w = players[2 + set];
        for (int k = 0; k < 4; ++k)
            script.keys[keySets[set][k]] = w.direction == k + 1 ? 0x80 : 0;
        script.keys[keySets[set][4]] = w.bomb ? 0x80 : 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out-folder\n", argv[0]);
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";

    // Time is set by hand and the match's dice are seeded before anything runs, since both feed
    // into the frames.
    Clock::useManualTime(1000000);
    match.random.seed(20261218);
    AudioLog::setRecording(true);
    // InputDevices is given the script's address, so the script is static and lasts as long as the
    // program. Later changes to it are the button presses.
    static InputScript script;
    script.joypadCount = 2;
    InputDevices::useScript(&script);
    if (!inputSystem.init() || !renderer.loadTextures()) {
        std::fprintf(stderr, "cannot start the input or load the pictures (run in the folder with img/)\n");
        return 1;
    }
    match.seating.joypadCount = inputSystem.joypadsFound();
    match.seating.keyboardPlayers = 2;
    match.seating.totalPlayers = 4;

    match.titleScreen.init();
    runFrame(match, inputSystem, Clock::tick());
    if (!writePpm(out + "title.ppm", grabFrame()))
        return 1;

    // The options screen, its cursor on the wins that take the cup.
    match.optionsScreen.open();
    match.scene.restore(SceneState::Options);
    match.options.winsNeeded = 3;
    script.keys[match.options.keys[0].down] = 0x80;
    for (int pushes = 0; pushes < 2; ++pushes) {
        // Each push is one frame held and one released, so that the second counts as a new press.
        // The key ends up released, before the match begins.
        for (uint8_t held : {uint8_t{0x80}, uint8_t{0}}) {
            script.keys[match.options.keys[0].down] = held;
            Clock::advance(FrameMs);
            runFrame(match, inputSystem, Clock::tick());
        }
    }
    AudioLog::clear();
    if (!writePpm(out + "options.ppm", grabFrame()))
        return 1;
    // Puts back the default options, so the 3 wins set for the picture do not carry over into the
    // match.
    match.options = GameOptions{};
    match.scene.restore(SceneState::Title);

    for (int type = 0; type <= static_cast<int>(ItemType::Surprise); ++type)
        if (!writeItemPam(out + "item_" + ItemNames[type] + ".pam", static_cast<ItemType>(type)))
            return 1;

    newGame(match);
    match.scene.restore(SceneState::Intro);
    while (!match.scene.is(SceneState::Play)) {
        Clock::advance(FrameMs);
        runFrame(match, inputSystem, Clock::tick());
        AudioLog::clear();
    }

    // The wanderers have their own dice, apart from the match's, so their choices do not depend on
    // how often the game draws.
    std::mt19937 dice(7);
    Wanderer players[4];
    Frame busiest;
    // Below any real count, so the first recorded frame is taken even with no cell ablaze and
    // busiest is never empty when it is written. On a tie the earlier frame stays.
    int mostAblaze = -1;
    int written = 0;
    for (int f = 0; f < FramesBeforeRecording + RecordedFrames; ++f) {
        for (Wanderer& w : players)
            w.step(dice);
        pressButtons(script, players);
        Clock::advance(FrameMs);
        runFrame(match, inputSystem, Clock::tick());
        AudioLog::clear();
        if (f < FramesBeforeRecording)
            continue;
        if (const int ablaze = cellsAblaze(); ablaze > mostAblaze) {
            mostAblaze = ablaze;
            busiest = grabFrame();
        }
        // Frame 400 becomes play_000 and frame 1390 play_099: 1000 recorded frames, every tenth
        // kept, make 100 files.
        if ((f - FramesBeforeRecording) % RecordEvery == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "play_%03d.ppm", written++);
            if (!writePpm(out + name, grabFrame()))
                return 1;
        }
    }
    return writePpm(out + "screenshot.ppm", busiest) ? 0 : 1;
}
