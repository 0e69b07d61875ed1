#pragma once
#include <array>
#include <cstdint>

#include "field/BombSurroundings.h"
#include "flow/MatchState.h"
#include "players/MatchControls.h"
#include "players/PlayerSurroundings.h"

namespace game_test {

// The match the game tests play on, and the short names its parts go by in
// the tests. The game itself has no such names: whoever runs a match owns it.
extern MatchState testMatch;

extern Random& gameRandom;
extern Arena& arena;
extern CellGrid& cellGrid;
extern FieldObjects& fieldObjects;
extern PlayerRoster& playerRoster;
extern std::array<CpuPlayer, 4>& cpuPlayers;
extern Scene& scene;
extern MatchClock& matchClock;
extern TitleScreen& titleScreen;
extern StageIntro& stageIntro;
extern ResultScreen& resultScreen;
extern FrameSounds& frameSounds;
extern int32_t& totalPlayers;
extern int32_t& joypadCount;
extern int32_t& keyboardPlayers;
extern int32_t& computerPlayers;

inline void seedRandom(uint32_t seed) { gameRandom.seed(seed); }
inline int randomBelow(int n) { return gameRandom.below(n); }

// What the field's objects and the players act on, as the frame step hands it to them.
BombSurroundings bombSurroundings();
PlayerSurroundings playerSurroundings();

// The controls of play on the test match, as the frame step runs them.
inline void updateMatchInput(InputSystem& devices)
{
    ::updateMatchInput(devices, testMatch.inputs, testMatch.seating, testMatch.options.keys, playerRoster, cpuPlayers,
                       arena, fieldObjects);
}

}  // namespace game_test
