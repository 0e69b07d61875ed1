#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
int users = 0;
}

bool AudioDevice::open()
{
    if (users > 0) {
        ++users;
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    users = 1;
    return true;
}

void AudioDevice::close()
{
    if (users == 0)
        return;
    if (--users == 0) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioDevice::isOpen() { return users > 0; }
