#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/Arena.h"
#include "core/FrameSounds.h"
#include "core/GameOptions.h"
#include "core/Random.h"
#include "core/Seating.h"
#include "field/FieldObjects.h"
#include "flow/ChampionScreen.h"
#include "flow/KeysScreen.h"
#include "flow/MatchClock.h"
#include "flow/MatchCount.h"
#include "flow/MatchTime.h"
#include "flow/OptionsScreen.h"
#include "flow/PauseMenu.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/StageIntro.h"
#include "flow/TitleDemo.h"
#include "flow/TitleScreen.h"
#include "platform/InputState.h"
#include "players/CpuPlayer.h"
#include "players/PlayerRoster.h"

// Everything a session of play is, from the title's menu to the last match,
// as one value owned by whoever runs it: copying it saves the game,
// assigning it back restores it exactly. The platform's services (window,
// renderer, sound, input devices) are not part of it.
struct MatchState {
    Random random;
    Arena arena;
    FieldObjects fieldObjects;
    PlayerRoster playerRoster;
    std::array<CpuPlayer, 4> cpuPlayers;
    Scene scene;
    MatchClock matchClock;
    TitleScreen titleScreen;
    TitleDemo demo;
    StageIntro stageIntro;
    ResultScreen resultScreen;
    MatchCount matchCount;
    MatchTime time;
    PauseMenu pause;
    OptionsScreen optionsScreen;
    KeysScreen keysScreen;
    ChampionScreen championScreen;
    InputState inputs;
    // Fixed when the session starts, and kept in a replay's header.
    Seating seating;
    // As the session started with them (kept in a replay's header), then as
    // the options screen changes them.
    GameOptions options;

    // What the last frame asked to be heard; the loop plays it.
    FrameSounds sounds;
    // When set, every step of a frame notes its name here, in call order.
    std::vector<std::string>* trace = nullptr;

    // The digest of all that plays a part in the session's future, the same
    // on every machine that plays the same frames.
    uint64_t hash() const;
};
