/*
 * Defines the program-wide values and objects in one place, since within one file the order of
 * definition is the order of construction, and destruction runs backwards. Moving an object here
 * changes both. The quit flag is reached only through its three functions.
 */
#include "app/ProgramObjects.h"

#include "app/ProgramValues.h"
#include "app/SceneState.h"
#include "platform/PlatformLifetime.h"
#include "players/CpuPlayer.h"

int totalPlayers = 0;
int joypadCount = 0;
int keyboardPlayers = 0;
int computerPlayers = 0;
bool windowedMode = false;
bool startConfirmed = true;
bool appActive = false;
SceneState sceneState = SceneState::Title;
CellGrid cellGrid;

namespace {
bool quitPending = false;
}
// Only raises the flag; the main loop looks at it after each frame.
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
ResultScreen resultScreen;
StageIntro stageIntro;
PlayerRoster playerRoster;
FieldObjects fieldObjects;
GameFlow gameFlow;
std::array<CpuPlayer, 4> cpuPlayers;
