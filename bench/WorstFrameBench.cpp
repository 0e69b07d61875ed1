// The game's own work in its worst frames: four players, over a hundred
// bombs, blasts all over the field and the hurry in its last phase, bombs
// falling every 150 ms with a range across the field. Times each frame
// in CPU time (update and draw of every object, nothing presented) and counts the heap
// allocations made inside the frames.
//
// Then, on that field, what rewinding costs: the size of the match's state,
// and the time to save it, to restore it and to take its digest; a rewind
// restores once and plays up to 15 frames again inside one 8 ms frame.
//
// usage: blastpit_worst_frame [FRAMES]   (run in the build folder, beside img/)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <vector>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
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

int blastCells()
{
    int n = 0;
    for (int c = 0; c < GridColumns; ++c)
        for (int r = 0; r < GridRows; ++r) {
            const CellCode code = match.arena.grid.codeAt(c, r);
            n += code == CellCode::BlastCentre || code == CellCode::BlastMiddle || code == CellCode::BlastTip;
        }
    return n;
}

// Keeps the field at its worst between frames: bombs laid on empty cells up
// to 120, the players shielded so that all four stay in, the clock held in
// the hurry's last phase, the joypads pushed about at random.
void keepItWorst(uint32_t frame)
{
    static constexpr BombKind kinds[] = {BombKind::Normal, BombKind::Normal, BombKind::Piercing, BombKind::Remote};
    for (int tries = 0; bombsOnField() < 120 && tries < 400; ++tries) {
        const int col = match.random.below(GridColumns);
        const int row = match.random.below(GridRows);
        if (match.arena.grid.codeAt(col, row) != CellCode::Empty)
            continue;
        const int owner = match.random.below(4) + 1;
        match.fieldObjects.create(match.arena.grid, kinds[match.random.below(4)], owner, col, row,
                                  2 + match.random.below(4));
        match.arena.grid.setCode(col, row, CellCode::Bomb);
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
    for (int k = 0; k < 4; ++k) {
        if ((frame + static_cast<uint32_t>(k) * 7) % 24 == 0) {
            static constexpr int32_t steps[4][2] = {{-1000, 0}, {1000, 0}, {0, -1000}, {0, 1000}};
            const auto& step = steps[match.random.below(4)];
            script.joypads[k].x = step[0];
            script.joypads[k].y = step[1];
        }
        script.joypads[k].buttons[0] = frame % 16 == static_cast<uint32_t>(k) ? 0x80 : 0;
    }
}

// The bytes of the state: the value itself and what its sequences hold.
std::size_t stateBytes(const MatchState& m)
{
    std::size_t bytes = sizeof(MatchState);
    bytes += m.arena.blocks.capacity() * sizeof(Block) + m.arena.items.capacity() * sizeof(Item);
    for (const std::vector<Bomb>* bombs : {&m.fieldObjects.normalBombs, &m.fieldObjects.piercingBombs,
                                           &m.fieldObjects.remoteBombs, &m.fieldObjects.mines})
        bytes += bombs->capacity() * sizeof(Bomb);
    bytes += m.fieldObjects.fallingBombs.capacity() * sizeof(FallingBomb);
    bytes += m.playerRoster.players.capacity() * sizeof(Player) + m.playerRoster.ghosts.capacity() * sizeof(Ghost);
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

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;
    script.joypadCount = 4;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    match.random.seed(2026);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "run from the build folder, beside img/\n");
        return 1;
    }
    match.seating.totalPlayers = 4;
    match.seating.joypadCount = 4;
    match.seating.keyboardPlayers = 0;
    match.seating.computerPlayers = 0;
    newGame(match);
    // An open field: every soft block gone, so that blasts run the whole way.
    match.arena.clearBlocks();
    for (int c = 0; c < GridColumns; ++c)
        for (int r = 0; r < GridRows; ++r)
            if (match.arena.grid.codeAt(c, r) == CellCode::SoftBlock)
                match.arena.grid.setCode(c, r, CellCode::Empty);
    match.matchClock.hurryStart = Clock::tick();

    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(frames));
    long bombs = 0;
    long blasts = 0;
    const int warmUp = 2000;
    for (int f = 0; f < warmUp + frames; ++f) {
        keepItWorst(static_cast<uint32_t>(f));
        Clock::advance(8);
        const bool measured = f >= warmUp;
        if (measured) {
            bombs += bombsOnField();
            blasts += blastCells();
        }
        countingAllocations = measured;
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
    std::printf("worst-case frame: %d frames, on average %.0f bombs and %.0f of 187 cells ablaze\n", frames,
                static_cast<double>(bombs) / frames, static_cast<double>(blasts) / frames);
    std::printf("  median %.1f us   p99 %.1f us   max %.1f us\n", at(0.5), at(0.99), micros.back());
    std::printf("  heap allocations inside the frames: %ld\n", allocations);
    reportRewinds(at(0.5), at(0.99));
    InputDevices::useScript(nullptr);
    Clock::useSystemTime();
    return 0;
}
