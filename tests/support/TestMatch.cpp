/*
 * Holds the one match that the game tests share, and binds short names to its parts, so a change
 * through a name such as arena shows in testMatch as well. State therefore carries over from test
 * to test within a program until something resets it.
 */
#include "support/TestMatch.h"

#include "field/BombSurroundings.h"
#include "players/PlayerSurroundings.h"

namespace game_test {

MatchState testMatch;

Random& gameRandom = testMatch.random;
Arena& arena = testMatch.arena;
CellGrid& cellGrid = testMatch.arena.grid;
FieldObjects& fieldObjects = testMatch.fieldObjects;
PlayerRoster& playerRoster = testMatch.playerRoster;
std::array<CpuPlayer, 4>& cpuPlayers = testMatch.cpuPlayers;
Scene& scene = testMatch.scene;
MatchClock& matchClock = testMatch.matchClock;
TitleScreen& titleScreen = testMatch.titleScreen;
StageIntro& stageIntro = testMatch.stageIntro;
ResultScreen& resultScreen = testMatch.resultScreen;
FrameSounds& frameSounds = testMatch.sounds;
int32_t& totalPlayers = testMatch.seating.totalPlayers;
int32_t& joypadCount = testMatch.seating.joypadCount;
int32_t& keyboardPlayers = testMatch.seating.keyboardPlayers;
int32_t& computerPlayers = testMatch.seating.computerPlayers;

// Built anew at each call from the shared match's own parts.
BombSurroundings bombSurroundings() { return BombSurroundings{arena, fieldObjects, frameSounds}; }

PlayerSurroundings playerSurroundings()
{
    return PlayerSurroundings{arena, fieldObjects, playerRoster.ghosts, gameRandom, frameSounds};
}

}  // namespace game_test
