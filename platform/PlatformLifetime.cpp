#include "platform/PlatformLifetime.h"

#include <SDL.h>

#include "platform/AudioDevice.h"

PlatformLifetime::~PlatformLifetime()
{
    // Shutting audio down waits for the audio thread, which may never return.
    if (SDL_WasInit(0) != 0 && !AudioDevice::stuck())
        SDL_Quit();
}
