#pragma once
#include <SDL.h>

// Events pushed into the game's queue as the window system would send them.
void pressEscape();
void pushFocus(Uint8 change);
