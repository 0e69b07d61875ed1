// The program-wide objects. They are defined here, in this order, so they are
// built in this order before main and torn down in the reverse order after it:
// the match first, since the input system remembers in it, then the
// platform's services, torn down sound first, graphics last. Each is declared
// at the foot of its class's header; the match's parts are names into the
// one match.
#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/FrameSounds.h"
#include "core/ProgramValues.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/MatchState.h"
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

namespace {
bool quitPending = false;
}
void requestQuit() { quitPending = true; }
bool quitRequested() { return quitPending; }
void clearQuitRequest() { quitPending = false; }

// Shuts the platform libraries down after every object below has released
// what it holds.
static PlatformLifetime platformLifetime;

MatchState theMatch;
FrameSounds frameSounds;
Renderer renderer;
InputSystem inputSystem{theMatch.inputs};
MusicPlayer musicPlayer;
SoundBank soundBank;

CellGrid& cellGrid = theMatch.cellGrid;
Random& gameRandom = theMatch.random;
Arena& arena = theMatch.arena;
FieldObjects& fieldObjects = theMatch.fieldObjects;
PlayerRoster& playerRoster = theMatch.playerRoster;
std::array<CpuPlayer, 4>& cpuPlayers = theMatch.cpuPlayers;
Scene& scene = theMatch.scene;
MatchClock& matchClock = theMatch.matchClock;
TitleScreen& titleScreen = theMatch.titleScreen;
StageIntro& stageIntro = theMatch.stageIntro;
ResultScreen& resultScreen = theMatch.resultScreen;
GameFlow& gameFlow = theMatch.gameFlow;
