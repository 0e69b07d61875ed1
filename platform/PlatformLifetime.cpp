#include "platform/PlatformLifetime.h"

#include <SDL.h>
#include <malloc.h>

#include "platform/AudioDevice.h"

PlatformLifetime::PlatformLifetime()
{
    // Besides the main thread only the picture decoder allocates much, and
    // only at start: an arena of its own, and the libraries' threads' own,
    // would keep their pages resident for nothing.
    mallopt(M_ARENA_MAX, 1);
}

PlatformLifetime::~PlatformLifetime()
{
    // Shutting audio down waits for the audio thread, which may never return.
    if (SDL_WasInit(0) != 0 && !AudioDevice::stuck())
        SDL_Quit();
}
