#pragma once

// Values chosen at start-up and read by every part of the game.
extern int totalPlayers;     // 2..4 once the options are confirmed
extern int joypadCount;      // 0..4, counted by the input start-up
extern int keyboardPlayers;  // 0..2
extern int computerPlayers;  // 0..3, in the slots after the people
extern bool windowedMode;
extern bool startConfirmed;
extern bool appActive;

// Ends the program at the next pass of the main loop, as closing the window does.
void requestQuit();
bool quitRequested();
void clearQuitRequest();
