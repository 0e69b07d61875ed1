#pragma once

#include "app/LaunchOptions.h"

// The game from start-up to its end: the single-instance guard, the window,
// the services in their order around the start-up options, and the main loop.
// Returns the process's exit code.
int runProgram(const LaunchOptions& launch = {});

struct MatchState;

// Called after every frame with the number of frames run so far and the
// match as it stands; lets the whole-program tests act on a running game.
using FrameObserver = void (*)(long frameNumber, const MatchState& match);
void setFrameObserver(FrameObserver observer);
