// The program-wide objects: the platform's services and the options chosen
// at start-up. They are defined here, in this order, so they are built in
// this order before main and torn down in the reverse order after it, sound
// first, graphics last. Each is declared at the foot of its class's header.
// No match lives here: whoever runs one owns its state.
#include "core/ProgramValues.h"
#include "platform/InputSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/PlatformLifetime.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"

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

Renderer renderer;
InputSystem inputSystem;
MusicPlayer musicPlayer;
SoundBank soundBank;
