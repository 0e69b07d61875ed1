// The game's own work in its worst frames: four computer players on a
// field that keeps its soft blocks, a hundred bombs and more going off in
// chains, blasts over most of the open cells and the hurry in its last
// phase, its bombs falling every 150 ms with a range across the field.
// Times each frame in CPU time (update and draw of every object and the
// computer players' thinking, nothing presented) and counts the heap
// allocations made inside the frames.
//
// Then, on that field, what rewinding costs: the size of the match's state,
// and the time to save it, to restore it and to take its digest; a rewind
// restores once and plays up to 15 frames again inside one 8 ms frame.
//
// usage: blastpit_worst_frame [FRAMES]   (run in the build folder, beside img/,
// ideally pinned to one core with taskset)
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/GridGeometry.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "core/Timings.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "players/CpuPlayer.h"
#include "players/PlayerRoster.h"

namespace {
bool countingAllocations = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t size)
{
    if (countingAllocations)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The match this program plays.
MatchState match;

InputScript script;

constexpr int BombsKept = 100;
// New bombs go off within this much of being laid, so that the chains never stop.
constexpr int32_t LongestFuseLeftMs = 1000;
// With the bombs first, soft blocks grow back on the stage's own block cells
// where room is left, this many a frame.
constexpr int BlocksGrownPerFrame = 2;

// The cells that held a soft block when the stage was built.
std::array<bool, CellCount> blockCell{};

// The CPU time of this thread: the frame's own work, whatever else the
// machine is busy with.
double threadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

int bombsOnField()
{
    return static_cast<int>(match.fieldObjects.normalBombs.size() + match.fieldObjects.piercingBombs.size() +
                            match.fieldObjects.remoteBombs.size() + match.fieldObjects.mines.size() +
                            match.fieldObjects.fallingBombs.size());
}

int cellsWith(bool (*test)(CellCode))
{
    int n = 0;
    for (int c = 0; c < GridColumns; ++c)
        for (int r = 0; r < GridRows; ++r)
            n += test(match.arena.grid.codeAt(c, r)) ? 1 : 0;
    return n;
}

bool nearAPlayer(int col, int row)
{
    for (const Player& p : match.playerRoster.players)
        if (std::abs(p.col - col) + std::abs(p.row - row) <= 1)
            return true;
    return false;
}

// Which comes first on the free cells between frames.
enum class Field {
    // Soft blocks grow back wherever they stood, bombs go where room is left.
    BlocksKept,
    // A hundred bombs, soft blocks growing back where room is left.
    BombsFirst,
};

void growBlocks(int most)
{
    const int from = match.random.below(CellCount);
    for (int i = 0, grown = 0; i < CellCount && grown < most; ++i) {
        const int cell = (from + i) % CellCount;
        const int col = cell / GridRows;
        const int row = cell % GridRows;
        if (!blockCell[static_cast<std::size_t>(cell)] || match.arena.grid.codeAt(col, row) != CellCode::Empty ||
            nearAPlayer(col, row))
            continue;
        match.arena.blocks.push_back(Block(match.arena.grid, match.arena.stageTexture, col, row));
        ++grown;
    }
}

void layBombs()
{
    static constexpr BombKind kinds[] = {BombKind::Normal, BombKind::Normal, BombKind::Piercing, BombKind::Remote};
    for (int tries = 0; bombsOnField() < BombsKept && tries < 400; ++tries) {
        const int col = match.random.below(GridColumns);
        const int row = match.random.below(GridRows);
        if (match.arena.grid.codeAt(col, row) != CellCode::Empty)
            continue;
        const int owner = match.random.below(4) + 1;
        const BombKind kind = kinds[match.random.below(4)];
        match.fieldObjects.create(match.arena.grid, kind, owner, col, row, 2 + match.random.below(4));
        if (kind != BombKind::Remote) {
            Bomb& laid = kind == BombKind::Piercing ? match.fieldObjects.piercingBombs.back()
                                                    : match.fieldObjects.normalBombs.back();
            const int32_t left = 1 + match.random.below(LongestFuseLeftMs);
            laid.placedAt = Clock::tick() - static_cast<uint32_t>(timing::FuseMs - left);
        }
    }
}

// Keeps the field at its worst between frames: soft blocks grown back and
// bombs laid on empty cells up to a hundred, each going off within a second
// unless a chain sets it off first; the players shielded so that all four
// stay in; the clock held in the hurry's last phase.
void keepItWorst(Field field)
{
    if (field == Field::BlocksKept) {
        growBlocks(CellCount);
        layBombs();
    } else {
        layBombs();
        growBlocks(BlocksGrownPerFrame);
    }
    for (Player& p : match.playerRoster.players) {
        p.hasShield = true;
        p.invincible = false;
    }
    match.matchClock.hurryActive = true;
    match.matchClock.hurryPhase = 3;
    match.matchClock.minutes = 0;
    match.matchClock.secondTens = 1;
    match.matchClock.secondOnes = 5;
    match.scene.restore(SceneState::Play);
}

// The bytes of the state: the value itself and what its sequences hold (a
// copy takes what they hold, not the room kept for more).
std::size_t stateBytes(const MatchState& m)
{
    std::size_t bytes = sizeof(MatchState);
    bytes += m.arena.blocks.size() * sizeof(Block) + m.arena.items.size() * sizeof(Item);
    for (const std::vector<Bomb>* bombs : {&m.fieldObjects.normalBombs, &m.fieldObjects.piercingBombs,
                                           &m.fieldObjects.remoteBombs, &m.fieldObjects.mines})
        bytes += bombs->size() * sizeof(Bomb);
    bytes += m.fieldObjects.fallingBombs.size() * sizeof(FallingBomb);
    bytes += m.playerRoster.players.size() * sizeof(Player) + m.playerRoster.ghosts.size() * sizeof(Ghost);
    return bytes;
}

template <typename Work>
double medianMicros(int runs, Work work)
{
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const double start = threadMicros();
        work();
        times.push_back(threadMicros() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void reportRewinds(double frameMedian, double frameP99)
{
    constexpr int Runs = 2000;
    constexpr int RewindFrames = 15;
    MatchState saved = match;
    const double save = medianMicros(Runs, [&] { saved = match; });
    const double restore = medianMicros(Runs, [&] { match = saved; });
    uint64_t digest = 0;
    const double hash = medianMicros(Runs, [&] { digest = match.hash(); });
    std::printf("match state: %zu bytes (%zu in the value itself)\n", stateBytes(match), sizeof(MatchState));
    std::printf("  save %.1f us   restore %.1f us   digest %.1f us (%016llx)\n", save, restore, hash,
                static_cast<unsigned long long>(digest));
    const double rewind = restore + RewindFrames * frameMedian;
    const double worstRewind = restore + RewindFrames * frameP99;
    std::printf("  a rewind of %d frames: %.0f us at the median frame, %.0f us at p99, of an 8000 us frame\n",
                RewindFrames, rewind, worstRewind);
}

struct FieldTally {
    long bombs = 0;
    long blasts = 0;
    long blocks = 0;
    long items = 0;
    long playersIn = 0;

    void add()
    {
        bombs += bombsOnField();
        blasts += cellsWith(isBlast);
        blocks += cellsWith([](CellCode c) { return c == CellCode::SoftBlock; });
        items += static_cast<long>(match.arena.items.size());
        for (const Player& p : match.playerRoster.players)
            playersIn += p.inPlay ? 1 : 0;
    }
};

// Plays a new match on the field kept at its worst, and prints what its
// frames cost. Returns the median and the p99 in microseconds.
std::pair<double, double> measure(Field field, const char* name, int frames)
{
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(2026u * 31u + static_cast<uint32_t>(k));
    newGame(match);
    for (int c = 0; c < GridColumns; ++c)
        for (int r = 0; r < GridRows; ++r)
            blockCell[static_cast<std::size_t>(c * GridRows + r)] = match.arena.grid.codeAt(c, r) ==
                                                                    CellCode::SoftBlock;
    match.matchClock.hurryStart = Clock::tick();

    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    FieldTally tally;
    allocations = 0;
    long warmUpAllocations = 0;
    constexpr int WarmUp = 2000;
    for (int f = 0; f < WarmUp + frames; ++f) {
        keepItWorst(field);
        Clock::advance(8);
        const bool measured = f >= WarmUp;
        if (measured)
            tally.add();
        if (f == WarmUp)
            warmUpAllocations = allocations;
        countingAllocations = true;
        const double start = threadMicros();
        runFrame(match, inputSystem, Clock::tick());
        const double end = threadMicros();
        countingAllocations = false;
        if (measured)
            micros.push_back(end - start);
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&micros](double q) {
        return micros[static_cast<size_t>(q * static_cast<double>(micros.size() - 1))];
    };
    const auto mean = [frames](long total) { return static_cast<double>(total) / frames; };
    int open = 0;
    for (int c = 0; c < GridColumns; ++c)
        for (int r = 0; r < GridRows; ++r)
            open += match.arena.grid.codeAt(c, r) != CellCode::Pillar ? 1 : 0;
    std::printf("%s: %d frames, four computer players; on average %.0f bombs, %.0f of %d open cells ablaze,\n"
                "  %.0f soft blocks, %.0f items, %.1f players in\n",
                name, frames, mean(tally.bombs), mean(tally.blasts), open, mean(tally.blocks), mean(tally.items),
                mean(tally.playersIn));
    std::printf("  median %.1f us   p99 %.1f us   max %.1f us\n", at(0.5), at(0.99), micros.back());
    std::printf("  heap allocations inside the measured frames: %ld (in the %d frames of warm-up: %ld)\n",
                allocations - warmUpAllocations, WarmUp, warmUpAllocations);
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 10000;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    match.random.seed(2026);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "run from the build folder, beside img/\n");
        return 1;
    }
    match.seating.totalPlayers = 4;
    match.seating.joypadCount = 0;
    match.seating.keyboardPlayers = 0;
    match.seating.computerPlayers = 4;
    measure(Field::BlocksKept, "worst-case frame, soft blocks kept", frames);
    const auto [median, p99] = measure(Field::BombsFirst, "worst-case frame, a hundred bombs first", frames);
    reportRewinds(median, p99);
    InputDevices::useScript(nullptr);
    Clock::useSystemTime();
    return 0;
}
