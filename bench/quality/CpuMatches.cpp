// How well four computer players play: seeded whole matches run headless at
// full speed. Prints how many end with a winner before time runs out, how
// many deaths were by a player's own bomb, the mean match length, and what a
// frame of play costs. Run from the build folder, beside img/.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "arena/CellGrid.h"
#include "core/GridGeometry.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FallingBomb.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "players/CpuPlayer.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

// The match this program plays.
MatchState match;

constexpr uint32_t FrameMs = 16;
constexpr int FrameLimit = (3600 + 5000 + 185000) / static_cast<int>(FrameMs);

struct Tally {
    int matches = 0;
    int winners = 0;
    int timeUps = 0;
    int allOut = 0;
    int deaths = 0;
    int ownBomb = 0;
    int ownBombSlowed = 0;
    int hurryBomb = 0;
    double playSeconds = 0.0;
    std::vector<double> frameMicros;
};

bool verbose = false;
// What each player was up to lately, told when his own bomb gets him.
std::deque<std::string> recent[4];

void remember(std::size_t i, const std::string& line)
{
    recent[i].push_back(line);
    if (recent[i].size() > 40)
        recent[i].pop_front();
}

std::string describe(const Player& p, const CpuPlanner::Plan& plan)
{
    static const char* aims[] = {"stay", "escape", "item", "drop", "hunt", "kick"};
    char text[160];
    std::snprintf(text, sizeof text, "t=%u (%.1f,%.1f) cell %d,%d %s%s path", Clock::tick(), p.x, p.y, p.col, p.row,
                  aims[static_cast<int>(plan.aim)], plan.dropAtGoal ? "+drop" : "");
    std::string s = text;
    for (std::size_t k = 0; k < plan.path.size(); ++k) {
        const int32_t c = plan.path[k];
        std::snprintf(text, sizeof text, " %d,%d", CpuView::columnOf(c), CpuView::rowOf(c));
        s += text;
        if (k < plan.leaveAt.size() && plan.leaveAt[k] > 0) {
            std::snprintf(text, sizeof text, "@%d", plan.leaveAt[k]);
            s += text;
        }
    }
    return s;
}

void dumpField(const Player& victim)
{
    std::printf("player %d caught at %d,%d t=%u\n", victim.id, victim.col, victim.row, Clock::tick());
    for (int r = 0; r < GridRows; ++r) {
        std::string line;
        for (int c = 0; c < GridColumns; ++c) {
            char ch = ".#SBAcmtI"[static_cast<int>(match.arena.grid.codeAt(c, r))];
            for (const Player& p : match.playerRoster.players)
                if (p.inPlay && p.col == c && p.row == r)
                    ch = static_cast<char>('0' + p.id);
            line += ch;
        }
        std::printf("  %s\n", line.c_str());
    }
    for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                             &match.fieldObjects.remoteBombs, &match.fieldObjects.mines})
        for (const Bomb& b : *list)
            std::printf("  bomb %s owner %d at %d,%d range %d phase %d placed %u slide %d\n",
                        list == &match.fieldObjects.normalBombs     ? "normal"
                        : list == &match.fieldObjects.piercingBombs ? "piercing"
                        : list == &match.fieldObjects.remoteBombs   ? "remote"
                                                                    : "mine",
                        b.owner, b.col, b.row, b.range, static_cast<int>(b.phase), b.placedAt,
                        b.slideDir ? static_cast<int>(*b.slideDir) : -1);
    for (const std::string& line : recent[victim.id - 1])
        std::printf("    %s\n", line.c_str());
}

// The first plan of a player that finds no cell to stay in: the field as he saw it.
int trappedDumps = 0;
bool trapped[4] = {};
void watchTraps(std::size_t i, const Player& p)
{
    const CpuPlanner::Plan& plan = match.cpuPlayers[i].plan();
    // Nowhere to go: the escape is to stay where he is.
    const bool stuck = plan.aim == CpuPlanner::Aim::Escape && plan.path.size() == 1;
    if (stuck && !trapped[i] && trappedDumps < 12) {
        ++trappedDumps;
        std::printf("TRAPPED player %d at %d,%d (%.1f,%.1f) t=%u slowed %d\n", p.id, p.col, p.row, p.x, p.y,
                    Clock::tick(), p.slowed);
        for (int r = 0; r < GridRows; ++r) {
            std::string line;
            for (int c = 0; c < GridColumns; ++c) {
                char ch = ".#SBAcmtI"[static_cast<int>(match.arena.grid.codeAt(c, r))];
                for (const Player& q : match.playerRoster.players)
                    if (q.inPlay && q.col == c && q.row == r)
                        ch = static_cast<char>('0' + q.id);
                line += ch;
            }
            line += "   ";
            for (int c = 0; c < GridColumns; ++c) {
                const auto& d = match.cpuPlayers[i].planner().danger()[static_cast<std::size_t>(CpuView::cellAt(c, r))];
                char ch = '.';
                if (d.noStay)
                    ch = 'R';
                else if (d.any())
                    ch = static_cast<char>('0' + std::min(d.earliest() / 500, 9));
                line += ch;
            }
            std::printf("  %s\n", line.c_str());
        }
        for (const std::string& l : recent[i])
            std::printf("    %s\n", l.c_str());
    }
    trapped[i] = stuck;
}

bool covers(const Bomb& bomb, int32_t col, int32_t row)
{
    if (bomb.phase != BombPhase::Blasting)
        return false;
    if (bomb.col == col && bomb.row == row)
        return true;
    const int32_t dc[] = {-1, 1, 0, 0};
    const int32_t dr[] = {0, 0, -1, 1};
    for (std::size_t arm = 0; arm < 4; ++arm)
        for (int32_t i = 1; i <= bomb.armLength[arm]; ++i)
            if (bomb.col + dc[arm] * i == col && bomb.row + dr[arm] * i == row)
                return true;
    return false;
}

// Whose blasts lie on the cell where a player was caught.
void blame(const Player& p, Tally& t)
{
    bool own = false;
    bool hurry = false;
    auto look = [&](const Bomb& b) {
        if (covers(b, p.col, p.row)) {
            own = own || b.owner == p.id;
            hurry = hurry || b.owner == 0;
        }
    };
    for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                             &match.fieldObjects.remoteBombs, &match.fieldObjects.mines})
        for (const Bomb& b : *list)
            look(b);
    for (const FallingBomb& b : match.fieldObjects.fallingBombs)
        look(b);
    t.deaths += 1;
    if (own && verbose)
        dumpField(p);
    t.ownBomb += own ? 1 : 0;
    t.ownBombSlowed += own && p.slowed ? 1 : 0;
    t.hurryBomb += hurry && !own ? 1 : 0;
}

void playMatch(uint32_t seed, Tally& t)
{
    match.random.seed(seed);
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(seed * 31u + static_cast<uint32_t>(k));
    newGame(match);
    match.scene.restore(SceneState::Intro);
    for (auto& r : recent)
        r.clear();
    std::vector<bool> wasDying(match.playerRoster.players.size(), false);
    int playFrames = 0;
    for (int f = 0; f < FrameLimit && !match.scene.is(SceneState::Result); ++f) {
        Clock::advance(FrameMs);
        const bool playing = match.scene.is(SceneState::Play);
        const auto begin = std::chrono::steady_clock::now();
        runFrame(match, inputSystem, Clock::tick());
        const auto end = std::chrono::steady_clock::now();
        if (playing) {
            ++playFrames;
            t.frameMicros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        }
        for (std::size_t i = 0; i < match.playerRoster.players.size(); ++i) {
            const Player& p = match.playerRoster.players[i];
            if (verbose && playing) {
                const std::string line = describe(p, match.cpuPlayers[i].plan());
                if (recent[i].empty() ||
                    recent[i].back().substr(recent[i].back().find(')')) != line.substr(line.find(')')))
                    remember(i, line);
                if (p.inPlay && !p.dying)
                    watchTraps(i, p);
            }
            if (p.dying && !wasDying[i])
                blame(p, t);
            wasDying[i] = p.dying;
        }
    }
    t.matches += 1;
    t.playSeconds += playFrames * FrameMs / 1000.0;
    const int winner = match.playerRoster.winner();
    if (winner >= 0 && winner < match.seating.totalPlayers)
        t.winners += 1;
    else if (match.playerRoster.playersIn() >= 2)
        t.timeUps += 1;
    else
        t.allOut += 1;
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "-v") == 0) {
        verbose = true;
        --argc;
        ++argv;
    }
    const int matches = argc > 1 ? std::atoi(argv[1]) : 200;
    const uint32_t firstSeed = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 1;
    static InputScript script;
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "run from the build folder, beside img/\n");
        return 1;
    }
    match.seating.totalPlayers = 4;
    match.seating.keyboardPlayers = 0;
    match.seating.computerPlayers = 4;
    Tally t;
    for (int m = 0; m < matches; ++m)
        playMatch(firstSeed + static_cast<uint32_t>(m), t);
    std::printf("matches                     %d\n", t.matches);
    std::printf("won before time ran out     %d (%.1f%%)\n", t.winners, 100.0 * t.winners / std::max(t.matches, 1));
    std::printf("everybody out, no winner    %d\n", t.allOut);
    std::printf("time up, no winner          %d\n", t.timeUps);
    std::printf("deaths                      %d\n", t.deaths);
    std::printf("  by own bomb               %d (%.1f%%)\n", t.ownBomb, 100.0 * t.ownBomb / std::max(t.deaths, 1));
    std::printf("    of them slowed by a ghost %d\n", t.ownBombSlowed);
    std::printf("  by a hurry bomb           %d\n", t.hurryBomb);
    std::printf("mean match length          %.1f s of play\n", t.playSeconds / std::max(t.matches, 1));
    std::printf("frame of play, median      %.1f us\n", percentile(t.frameMicros, 0.5));
    std::printf("frame of play, 99th pct    %.1f us\n", percentile(t.frameMicros, 0.99));
    std::printf("frame of play, worst       %.1f us\n", percentile(t.frameMicros, 1.0));
    InputDevices::useScript(nullptr);
    return 0;
}
