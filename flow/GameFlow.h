#pragma once
#include <cstdint>

class InputSystem;
struct MatchState;

// The frame step: one frame of whichever scene is current at the frame's
// tick, drawn as it goes, with what it asks to be heard left in the state's
// sounds. The scene moves on here and nowhere else, and the game's time
// stands still while the game is paused. False when the frame could not be
// drawn and so moved nothing on.
bool runFrame(MatchState& match, InputSystem& devices, uint32_t tick);

// Sets up the next match: counts it, seats the players and builds the field.
void newGame(MatchState& match);
