#include <benchmark/benchmark.h>

#include "core/ProgramValues.h"
#include "core/Random.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"

namespace {

// One whole frame of a four-player match in play, with the generated
// pictures: every object's update and draw, as the main loop runs it. Run
// from the build folder, where img/ is.
void runMatchFrame(benchmark::State& state)
{
    static InputScript script;
    script.joypadCount = 2;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    seedRandom(2026);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        state.SkipWithError("run from the build folder, beside img/");
        return;
    }
    totalPlayers = 4;
    keyboardPlayers = 2;
    gameFlow.newGame();
    scene.restore(SceneState::Play);
    for (int i = 0; i < 4; ++i)
        fieldObjects.create(BombKind::Normal, 1, 0, 2 + i, 3);
    for (auto _ : state) {
        Clock::advance(8);
        gameFlow.runFrame();
        benchmark::DoNotOptimize(renderer.sprite().pixels());
    }
    InputDevices::useScript(nullptr);
    Clock::useSystemTime();
}

}  // namespace

BENCHMARK(runMatchFrame);
