#pragma once
#include <array>
#include <cstdint>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/Random.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/StageIntro.h"
#include "flow/TitleScreen.h"
#include "platform/InputState.h"
#include "players/CpuPlayer.h"
#include "players/PlayerRoster.h"

// Everything a session of play is, from the title's menu to the last match,
// as one value: copying it saves the game, assigning it back restores it
// exactly. The program-wide names of its parts (`arena`, `cellGrid`, ...)
// refer into the one value the game runs on. The platform's services
// (window, renderer, sound, input devices) are not part of it.
struct MatchState {
    CellGrid cellGrid;
    Random random;
    Arena arena;
    FieldObjects fieldObjects;
    PlayerRoster playerRoster;
    std::array<CpuPlayer, 4> cpuPlayers;
    Scene scene;
    MatchClock matchClock;
    TitleScreen titleScreen;
    StageIntro stageIntro;
    ResultScreen resultScreen;
    GameFlow gameFlow;
    InputState inputs;

    // The digest of it all, the same on every machine that plays the same frames.
    uint64_t hash() const;
};

// The state the game runs on.
extern MatchState theMatch;
