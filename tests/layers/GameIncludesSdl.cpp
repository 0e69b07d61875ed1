// Must not compile: the game reaches SDL through the platform's own headers only.
#include <SDL.h>
