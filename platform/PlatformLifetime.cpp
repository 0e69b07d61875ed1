#include "platform/PlatformLifetime.h"

#include <SDL.h>

PlatformLifetime::~PlatformLifetime()
{
    if (SDL_WasInit(0) != 0)
        SDL_Quit();
}
