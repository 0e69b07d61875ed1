#include "flow/MatchState.h"

#include "core/StateHash.h"

uint64_t MatchState::hash() const
{
    StateHash h;
    h.add(cellGrid, random, arena, fieldObjects, playerRoster, cpuPlayers, scene, matchClock, titleScreen, stageIntro,
          resultScreen, gameFlow);
    return h.value();
}
