// The MIDI check on any bytes, and every tune it accepts played through the
// real synthesizer, looping as the game plays it: the audio thread must keep
// finishing its blocks. A tune it cannot get out of would hold the mixer's
// lock for good.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/MidiFile.h"

namespace {

constexpr int BlocksToRender = 4;
constexpr Uint32 RenderDeadlineMs = 3000;

std::atomic<int> blocksMixed{0};

void countBlock(void*, Uint8*, int) { ++blocksMixed; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The disk driver with no delay mixes as fast as it can, into nowhere.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || (Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0 ||
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "no mixer: %s\n", SDL_GetError());
        std::exit(1);
    }
    for (const char* font : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        if (SDL_RWops* probe = SDL_RWFromFile(font, "rb")) {
            SDL_RWclose(probe);
            Mix_SetSoundFonts(font);
            break;
        }
    }
    Mix_SetPostMix(countBlock, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!MidiFile::validate(data, size))
        return 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Music* music = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (music == nullptr)
        return 0;
    Mix_PlayMusic(music, -1);
    const int start = blocksMixed;
    const Uint32 began = SDL_GetTicks();
    while (blocksMixed - start < BlocksToRender) {
        if (SDL_GetTicks() - began > RenderDeadlineMs) {
            std::fprintf(stderr, "rendering an accepted tune did not finish in %u ms\n", RenderDeadlineMs);
            std::abort();
        }
        SDL_Delay(1);
    }
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    return 0;
}
