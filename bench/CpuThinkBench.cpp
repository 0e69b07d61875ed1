#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "arena/Arena.h"
#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "players/CpuPlanner.h"
#include "players/CpuPlayer.h"
#include "players/CpuSight.h"
#include "players/CpuView.h"

namespace {

// The match this program plays.
MatchState match;

// Four computer players on a full field with bombs ticking in the middle:
// all 108 blocks standing, or every other one broken so that their ways
// run far. Run from the build folder, where img/ is.
bool setUpFullField(bool opened)
{
    static InputScript script;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    match.random.seed(2026);
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(7u + static_cast<uint32_t>(k));
    if (!renderer.loadTextures() || !inputSystem.init())
        return false;
    match.seating.totalPlayers = 4;
    match.seating.keyboardPlayers = 0;
    match.seating.computerPlayers = 4;
    newGame(match);
    match.scene.restore(SceneState::Play);
    if (opened) {
        std::vector<Block> kept;
        for (std::size_t i = 0; i < match.arena.blocks.size(); ++i) {
            if (i % 2 == 0)
                kept.push_back(match.arena.blocks[i]);
            else
                match.arena.grid.setCode(match.arena.blocks[i].col, match.arena.blocks[i].row, CellCode::Empty);
        }
        match.arena.blocks = kept;
    }
    // Bombs ticking in open cells away from the corners, so that nobody is
    // running yet and every one of them weighs drops, items and the others.
    int placed = 0;
    for (int col = 4; col <= 12 && placed < 8; col += 2)
        for (int row = 2; row <= 8 && placed < 8; row += 2)
            if (match.arena.grid.codeAt(col, row) == CellCode::Empty) {
                match.fieldObjects.create(match.arena.grid, BombKind::Normal, 1, col, row, 3);
                ++placed;
            }
    return true;
}

void tearDown()
{
    InputDevices::useScript(nullptr);
    Clock::useSystemTime();
    match.seating.computerPlayers = 0;
}

// Every fuse kept half run, so that each pass sees the same field.
void holdFuses()
{
    for (Bomb& b : match.fieldObjects.normalBombs)
        b.placedAt = Clock::tick() - 1500;
}

// The worst frame: all four computer players look at the field and think
// in it, each with his own planner.
void allFourThinkInOneFrame(benchmark::State& state)
{
    if (!setUpFullField(state.range(0) != 0)) {
        state.SkipWithError("run from the build folder, beside img/");
        return;
    }
    holdFuses();
    static CpuView views[4];
    static CpuPlanner planners[4];
    static CpuPlanner::Plan plans[4];
    std::minstd_rand dice(1);
    for (auto _ : state) {
        for (int32_t id = 1; id <= 4; ++id) {
            CpuView& view = views[id - 1];
            view.capture(CpuSight{match.arena, match.fieldObjects, match.playerRoster}, id, 16);
            CpuPlanner::Plan& plan = plans[id - 1];
            planners[id - 1].plan(view, 16, dice, plan);
            benchmark::DoNotOptimize(plan.path.data());
        }
    }
    tearDown();
}

// A whole frame of a four-computer match, each thinking when its reaction
// time has passed, as the game runs it.
void matchFrameWithFourComputerPlayers(benchmark::State& state)
{
    if (!setUpFullField(state.range(0) != 0)) {
        state.SkipWithError("run from the build folder, beside img/");
        return;
    }
    for (auto _ : state) {
        Clock::advance(8);
        runFrame(match, inputSystem, Clock::tick());
        if (!match.scene.is(SceneState::Play)) {
            state.PauseTiming();
            newGame(match);
            match.scene.restore(SceneState::Play);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(renderer.sprite().pixels());
    }
    tearDown();
}

double worst(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(allFourThinkInOneFrame)->Arg(0)->Arg(1)->Repetitions(10)->ComputeStatistics("max", worst);
BENCHMARK(matchFrameWithFourComputerPlayers)->Arg(0)->Arg(1)->Repetitions(10)->ComputeStatistics("max", worst);
