// The long soak: N frames of four players, match after match, with every
// rule of the field checked after each frame. The players push random
// buttons, and from match to match none, one or two of them are computer
// players. Frames last what a busy machine gives them, 1 to 100 ms, unless a
// fixed length is asked for. Built with the sanitizers; run from the build
// folder, beside img/:
//   ./blastpit_soak 1000000 [SEED] [random|MS]
// Exits 1 with the broken rule on the first violation, 2 on bad arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arena/Arena.h"
#include "core/FrameSounds.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/MatchState.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/TitleScreen.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "players/CpuPlayer.h"
#include "players/PlayerRoster.h"
#include "support/FieldChecker.h"
#include "support/FrameLengths.h"
#include "support/SoakPlayers.h"

namespace {

// The match this program plays.
MatchState match;

// Ten seconds before the 32-bit millisecond tick wraps.
constexpr uint32_t StartTick = 0xFFFFFFFFu - 10000u;
// Intro, countdown, three minutes and the result's last frames. Each step of
// the clock waits for more than a second, so it loses up to a frame a second.
constexpr long MatchMsLimit = 3600 + 5000 + 180 * (1000 + static_cast<long>(FrameLengths::Longest)) + 4000;
constexpr int ResultFrames = 30;
// Computer players in the match, by match number: none, one, two in turn.
constexpr int ComputerRotation = 3;

struct Tally {
    long frames = 0;
    long gameMs = 0;
    uint32_t longestFrame = 0;
    uint32_t shortestFrame = 0xFFFFFFFFu;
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

void report(const Tally& t, const SoakPlayers& p, const FrameLengths& lengths, double seconds)
{
    std::printf("frames %ld (%s, %u to %u ms)\nmatches %ld\n", t.frames, lengths.describe().c_str(), t.shortestFrame,
                t.longestFrame, t.matches);
    std::printf("winners: player 1 %ld, player 2 %ld, player 3 %ld, player 4 %ld, no winner %ld\n", t.wins[0],
                t.wins[1], t.wins[2], t.wins[3], t.noWinner);
    std::printf("hurries %ld (hurry bombs %ld)\n", t.hurries, p.hurryBombs);
    std::printf("items taken by kind 0..9:");
    for (long n : p.itemsTaken)
        std::printf(" %ld", n);
    std::printf("\nkicks %ld, remote bombs set off %ld, mines laid %ld, mines gone off %ld\n", p.kicks, p.remoteBlasts,
                p.minesLaid, p.mineBlasts);
    std::printf("game time %.0f s, clock started at tick %u\n", static_cast<double>(t.gameMs) / 1000.0, StartTick);
    std::printf("time %.1f s (%.0f frames/s)\n", seconds, seconds > 0 ? static_cast<double>(t.frames) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    long frameTarget = 0;
    long seed = 20261218;
    uint32_t fixedMs = 0;
    if (argc < 2 || argc > 4 || !parseCount(argv[1], frameTarget) || (argc >= 3 && !parseCount(argv[2], seed)) ||
        (argc == 4 && !FrameLengths::parse(argv[3], fixedMs))) {
        std::fprintf(stderr, "usage: %s FRAMES [SEED] [random|MS]\n", argv[0]);
        return 2;
    }

    static InputScript script;
    script.joypadCount = 2;
    InputDevices::useScript(&script);
    Clock::useManualTime(StartTick);
    match.random.seed(static_cast<uint32_t>(seed));
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(static_cast<uint32_t>(seed) * 31u + static_cast<uint32_t>(k));
    AudioLog::setRecording(true);
    if (!renderer.loadTextures()) {
        std::fprintf(stderr, "the pictures in img/ could not be read: run from the build folder\n");
        return 2;
    }
    if (!inputSystem.init()) {
        std::fprintf(stderr, "the scripted input did not start\n");
        return 2;
    }
    match.seating.joypadCount = inputSystem.joypadsFound();
    if (match.seating.joypadCount != 2) {
        std::fprintf(stderr, "the scripted input found %d joypads, not 2\n", match.seating.joypadCount);
        return 2;
    }
    match.seating.totalPlayers = 4;
    match.seating.keyboardPlayers = 2;
    match.seating.computerPlayers = 0;
    match.titleScreen.init();

    SoakPlayers players(match, script, static_cast<uint32_t>(seed));
    FrameLengths lengths(fixedMs, static_cast<uint32_t>(seed) ^ 0x5EEDu);
    FieldChecker checker;
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    auto fail = [&](const std::string& broken) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("VIOLATION in match %ld at frame %ld: %s\n", tally.matches + 1, tally.frames, broken.c_str());
        report(tally, players, lengths, s);
        return 1;
    };
    auto advance = [&]() {
        const uint32_t ms = lengths.next();
        Clock::advance(ms);
        tally.gameMs += ms;
        tally.longestFrame = std::max(tally.longestFrame, ms);
        tally.shortestFrame = std::min(tally.shortestFrame, ms);
        return ms;
    };
    long matchMs = 0;
    auto playFrame = [&]() {
        matchMs += advance();
        runFrame(match, inputSystem, Clock::tick());
        match.sounds.playOn(soundBank, musicPlayer);
        players.afterFrame();
        ++tally.frames;
        return checker.afterFrame(match);
    };

    match.scene.restore(SceneState::Title);
    newGame(match);
    match.scene.restore(SceneState::Intro);
    while (tally.frames < frameTarget) {
        // Every tenth match nobody drops a bomb, so the hurry comes.
        const bool dropBombs = (tally.matches + 1) % 10 != 0;
        bool hurried = false;
        matchMs = 0;
        while (!match.scene.is(SceneState::Result) && tally.frames < frameTarget) {
            players.beforeFrame(dropBombs);
            if (const std::string broken = playFrame(); !broken.empty())
                return fail(broken);
            hurried = hurried || match.matchClock.hurryActive;
            if (matchMs > MatchMsLimit)
                return fail("the match did not end within its three minutes");
        }
        if (!match.scene.is(SceneState::Result))
            break;

        players.releaseAll();
        for (int i = 0; i < ResultFrames; ++i)
            if (const std::string broken = playFrame(); !broken.empty())
                return fail(broken + " (under the result)");
        const int winner = match.playerRoster.winner();
        if (winner >= 0 && winner < 4)
            ++tally.wins[winner];
        else
            ++tally.noWinner;
        tally.hurries += hurried ? 1 : 0;
        ++tally.matches;

        // Player 1 (joypad 1), never a computer player, continues; the next
        // match is set up with its share of computer players.
        const long next = tally.matches + 1;
        match.seating.computerPlayers = next % 10 == 0 ? 0 : static_cast<int>(next % ComputerRotation);
        match.resultScreen.continueSelected = true;
        script.joypads[0].buttons[0] = 0x80;
        advance();
        runFrame(match, inputSystem, Clock::tick());
        match.sounds.playOn(soundBank, musicPlayer);
        ++tally.frames;
        script.joypads[0].buttons[0] = 0;
        if (!match.scene.is(SceneState::Intro))
            return fail("continue did not start the next match");
    }

    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report(tally, players, lengths, s);
    InputDevices::useScript(nullptr);
    return 0;
}
