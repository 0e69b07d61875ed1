#pragma once

#include "app/LaunchOptions.h"

class GameWindow;
struct GameOptions;

// A session played online, hosted or joined as the command line asked,
// from the lobby to its end, in the window the start-up made. The player's
// own options hold at this machine alone: its volumes and its key sets; the
// match itself plays with the game's. Returns the
// exit status: 0 when the match was played out or left, 1 when it could not
// be reached or had to end (the cause said on standard error and on screen).
int runOnlineGame(const LaunchOptions& launch, GameWindow& window, const GameOptions& own);
