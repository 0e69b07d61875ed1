// Must not compile: the mixer is the platform's.
#include <SDL_mixer.h>
