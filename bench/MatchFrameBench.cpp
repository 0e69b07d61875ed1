#include <benchmark/benchmark.h>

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

namespace {

// The match this program plays.
MatchState match;

// One whole frame of a four-player match in play, with the generated
// pictures: every object's update and draw, as the main loop runs it. Run
// from the build folder, where img/ is.
void runMatchFrame(benchmark::State& state)
{
    static InputScript script;
    script.joypadCount = 2;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    match.random.seed(2026);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        state.SkipWithError("run from the build folder, beside img/");
        return;
    }
    match.seating.totalPlayers = 4;
    match.seating.keyboardPlayers = 2;
    newGame(match);
    match.scene.restore(SceneState::Play);
    for (int i = 0; i < 4; ++i)
        match.fieldObjects.create(match.arena.grid, BombKind::Normal, 1, 0, 2 + i, 3);
    for (auto _ : state) {
        Clock::advance(8);
        runFrame(match, inputSystem, Clock::tick());
        benchmark::DoNotOptimize(renderer.sprite().pixels());
    }
    InputDevices::useScript(nullptr);
    Clock::useSystemTime();
}

}  // namespace

BENCHMARK(runMatchFrame);
