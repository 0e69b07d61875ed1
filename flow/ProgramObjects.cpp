// The program-wide objects. They are defined here, in this order, so they are
// built in this order before main and torn down in the reverse order after it:
// sound first, graphics last. Each is declared at the foot of its class's header.
#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/ProgramValues.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/StageIntro.h"
#include "flow/TitleScreen.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/PlatformLifetime.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "players/CpuPlayer.h"
#include "players/PlayerRoster.h"

int totalPlayers = 0;
int joypadCount = 0;
int keyboardPlayers = 0;
int computerPlayers = 0;
bool windowedMode = false;
bool startConfirmed = true;
bool appActive = false;
Scene scene;
CellGrid cellGrid;

namespace {
bool quitPending = false;
}
void requestQuit() { quitPending = true; }
bool quitRequested() { return quitPending; }
void clearQuitRequest() { quitPending = false; }

// Shuts the platform libraries down after every object below has released
// what it holds.
static PlatformLifetime platformLifetime;

Renderer renderer;
InputSystem inputSystem;
MusicPlayer musicPlayer;
SoundBank soundBank;
TitleScreen titleScreen;
Arena arena;
MatchClock matchClock;
ResultScreen resultScreen;
StageIntro stageIntro;
PlayerRoster playerRoster;
FieldObjects fieldObjects;
GameFlow gameFlow;
std::array<CpuPlayer, 4> cpuPlayers;
