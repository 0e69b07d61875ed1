// The long soak: N frames of four random players, match after match, with
// every rule of the field checked after each frame. Built with the
// sanitizers; run from the build folder, beside img/:
//   ./blastpit_soak 1000000 [seed]
// Exits 1 with the broken rule on the first violation, 2 on bad arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/GameFlow.h"
#include "app/ProgramValues.h"
#include "app/Random.h"
#include "app/SceneState.h"
#include "app/TitleScreen.h"
#include "arena/Arena.h"
#include "arena/ResultScreen.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/Renderer.h"
#include "players/PlayerRoster.h"
#include "support/FieldChecker.h"
#include "support/SoakPlayers.h"

namespace {

constexpr uint32_t FrameMs = 8;
// Ten seconds before the 32-bit millisecond tick wraps.
constexpr uint32_t StartTick = 0xFFFFFFFFu - 10000u;
// Intro, countdown, three minutes and the result's last frames, with room to spare.
constexpr long MatchFrameLimit = (3600 + 5000 + 181000 + 4000) / FrameMs;
constexpr int ResultFrames = 30;

struct Tally {
    long frames = 0;
    long matches = 0;
    long wins[4] = {};
    long noWinner = 0;
    long hurries = 0;
};

bool parseCount(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out > 0;
}

void report(const Tally& t, const SoakPlayers& p, double seconds)
{
    std::printf("frames %ld\nmatches %ld\n", t.frames, t.matches);
    std::printf("winners: player 1 %ld, player 2 %ld, player 3 %ld, player 4 %ld, no winner %ld\n", t.wins[0],
                t.wins[1], t.wins[2], t.wins[3], t.noWinner);
    std::printf("hurries %ld (hurry bombs %ld)\n", t.hurries, p.hurryBombs);
    std::printf("items taken by kind 0..9:");
    for (long n : p.itemsTaken)
        std::printf(" %ld", n);
    std::printf("\nkicks %ld, remote bombs set off %ld, mines laid %ld, mines gone off %ld\n", p.kicks, p.remoteBlasts,
                p.minesLaid, p.mineBlasts);
    std::printf("game time %.0f s, clock started at tick %u\n", static_cast<double>(t.frames) * FrameMs / 1000.0,
                StartTick);
    std::printf("time %.1f s (%.0f frames/s)\n", seconds, seconds > 0 ? static_cast<double>(t.frames) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    long frameTarget = 0;
    long seed = 20261218;
    if (argc < 2 || argc > 3 || !parseCount(argv[1], frameTarget) || (argc == 3 && !parseCount(argv[2], seed))) {
        std::fprintf(stderr, "usage: %s FRAMES [SEED]\n", argv[0]);
        return 2;
    }

    static InputScript script;
    script.joypadCount = 2;
    InputDevices::useScript(&script);
    Clock::useManualTime(StartTick);
    seedRandom(static_cast<uint32_t>(seed));
    AudioLog::setRecording(true);
    if (!renderer.loadTextures()) {
        std::fprintf(stderr, "the pictures in img/ could not be read: run from the build folder\n");
        return 2;
    }
    if (!inputSystem.init()) {
        std::fprintf(stderr, "the scripted input did not start\n");
        return 2;
    }
    joypadCount = inputSystem.joypadsFound();
    if (joypadCount != 2) {
        std::fprintf(stderr, "the scripted input found %d joypads, not 2\n", joypadCount);
        return 2;
    }
    totalPlayers = 4;
    keyboardPlayers = 2;
    computerPlayers = 0;
    titleScreen.init();

    SoakPlayers players(script, static_cast<uint32_t>(seed));
    FieldChecker checker;
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    auto fail = [&](const std::string& broken) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("VIOLATION in match %ld at frame %ld: %s\n", tally.matches + 1, tally.frames, broken.c_str());
        report(tally, players, s);
        return 1;
    };
    auto runFrame = [&]() {
        Clock::advance(FrameMs);
        gameFlow.runFrame();
        players.afterFrame();
        ++tally.frames;
        return checker.afterFrame();
    };

    sceneState = SceneState::Title;
    gameFlow.newGame();
    sceneState = SceneState::Intro;
    while (tally.frames < frameTarget) {
        // Every tenth match nobody drops a bomb, so the hurry comes.
        const bool dropBombs = (tally.matches + 1) % 10 != 0;
        bool hurried = false;
        long matchFrames = 0;
        while (sceneState != SceneState::Result && tally.frames < frameTarget) {
            players.beforeFrame(dropBombs);
            if (const std::string broken = runFrame(); !broken.empty())
                return fail(broken);
            hurried = hurried || arena.hurryActive;
            if (++matchFrames > MatchFrameLimit)
                return fail("the match did not end within its three minutes");
        }
        if (sceneState != SceneState::Result)
            break;

        players.releaseAll();
        for (int i = 0; i < ResultFrames; ++i)
            if (const std::string broken = runFrame(); !broken.empty())
                return fail(broken + " (under the result)");
        const int winner = playerRoster.winnerIndex;
        if (winner >= 0 && winner < 4)
            ++tally.wins[winner];
        else
            ++tally.noWinner;
        tally.hurries += hurried ? 1 : 0;
        ++tally.matches;

        // Player 3 (key set 1) continues.
        resultScreen.continueSelected = true;
        script.keys[KeyCode::R] = 0x80;
        Clock::advance(FrameMs);
        gameFlow.runFrame();
        ++tally.frames;
        script.keys[KeyCode::R] = 0;
        if (sceneState != SceneState::Intro)
            return fail("continue did not start the next match");
    }

    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report(tally, players, s);
    InputDevices::useScript(nullptr);
    return 0;
}
