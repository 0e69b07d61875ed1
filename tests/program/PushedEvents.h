#pragma once
#include <SDL.h>

// Events pushed into the game's queue as the window system would send them.
void pressEscape();
// The window manager closes the window, as its close button does.
void closeWindow();
void pushFocus(Uint8 change);
