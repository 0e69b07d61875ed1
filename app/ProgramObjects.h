#pragma once

// The program-wide objects. They are defined in one translation unit, in
// this order, so they are built in this order before main and torn down in
// the reverse order after it: sound first, graphics last.
#include "app/GameFlow.h"
#include "app/TitleScreen.h"
#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "arena/ResultScreen.h"
#include "arena/StageIntro.h"
#include "field/FieldObjects.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "players/PlayerRoster.h"

extern Renderer renderer;
extern InputSystem inputSystem;
extern MusicPlayer musicPlayer;
extern SoundBank soundBank;
extern TitleScreen titleScreen;
extern Arena arena;
extern ResultScreen resultScreen;
extern StageIntro stageIntro;
extern PlayerRoster playerRoster;
extern FieldObjects fieldObjects;
extern GameFlow gameFlow;

extern CellGrid cellGrid;
