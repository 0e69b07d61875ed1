// The game itself with scripted joypads, for measuring a four-player match
// in a real window: the title menu is confirmed, the players on the pads
// walk and lay bombs at random, and each result is confirmed into the next
// match. It takes the game's own command line: without --window or
// --fullscreen the start-up dialog asks; with --cpu N computer players take
// N of the four slots and the pads the rest.
//
// Prints "first-frame <ms since the epoch>" after the first frame, then
// "presentation direct" or "presentation renderer" (the path the game chose
// to show its frames), and for
// every pause of more than 50 ms between frames (the window was inactive)
// "resumed <ms since the epoch> <the pause in ms> <the next eight frame
// intervals in ms>", and as each stage's countdown begins (its tune starts)
// "stage-start <stage> <the longest of its first three frame intervals in ms>".
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "arena/Arena.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/Renderer.h"
#include "platform/ScreenPresenter.h"

namespace {

InputScript script;
uint32_t seed = 12345;

uint32_t nextRandom()
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

long long epochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

long long lastFrameMs = 0;
long long resumedAtMs = 0;
long long pauseMs = 0;
long long intervals[8] = {};
int intervalsLeft = 0;

void noteTiming(long frame)
{
    const long long now = epochMs();
    if (frame == 1) {
        std::printf("first-frame %lld\n", now);
        const bool direct = renderer.presenter().path() == ScreenPresenter::Path::Direct;
        std::printf("presentation %s\n", direct ? "direct" : "renderer");
        std::fflush(stdout);
    } else if (now - lastFrameMs > 50) {
        resumedAtMs = now;
        pauseMs = now - lastFrameMs;
        intervalsLeft = 8;
    } else if (intervalsLeft > 0) {
        intervals[8 - intervalsLeft] = now - lastFrameMs;
        if (--intervalsLeft == 0) {
            std::printf("resumed %lld %lld", resumedAtMs, pauseMs);
            for (long long ms : intervals)
                std::printf(" %lld", ms);
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    lastFrameMs = now;
}

SceneState lastScene = SceneState::Title;
long long stageStartMs = 0;
int stageFramesLeft = 0;

// The tune starts in the first frame of the countdown, the one after the
// intro hands over to it.
void noteStageStart(const MatchState& match, long long interval)
{
    if (stageFramesLeft > 0) {
        stageStartMs = interval > stageStartMs ? interval : stageStartMs;
        if (--stageFramesLeft == 0) {
            std::printf("stage-start %d %lld\n", static_cast<int>(match.arena.currentStage), stageStartMs);
            std::fflush(stdout);
        }
    }
    if (match.scene.is(SceneState::Ready) && lastScene != SceneState::Ready) {
        stageStartMs = 0;
        stageFramesLeft = 3;
    }
    lastScene = match.scene.current();
}

void drive(long frame, const MatchState& match)
{
    const long long interval = epochMs() - lastFrameMs;
    noteTiming(frame);
    noteStageStart(match, interval);
    const bool menu = match.scene.is(SceneState::Title) || match.scene.is(SceneState::Result);
    for (int k = 0; k < script.joypadCount; ++k) {
        JoypadState& pad = script.joypads[k];
        if (menu) {
            // Confirm on the first menu entry: start, or the next match.
            pad.x = 0;
            pad.y = 0;
            pad.buttons[0] = (k == 0 && frame % 20 < 10) ? KeyDown : 0;
            continue;
        }
        if (nextRandom() % 40 == 0) {
            static constexpr int32_t steps[5][2] = {{0, 0}, {-1000, 0}, {1000, 0}, {0, -1000}, {0, 1000}};
            const auto& step = steps[nextRandom() % 5];
            pad.x = step[0];
            pad.y = step[1];
        }
        pad.buttons[0] = nextRandom() % 60 == 0 ? KeyDown : 0;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.runGame) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return line.exitCode;
    }
    script.joypadCount = 4 - line.launch.computerPlayers;
    InputDevices::useScript(&script);
    setFrameObserver(drive);
    return runProgram(line.launch);
}
