// The least program of the game's kind, to measure the game against: a
// window whose renderer presents a 320 x 240 streaming texture at the game's
// pacing (frames at least 8 ms apart) while the mixer loops one MIDI tune.
//
// usage: blastpit_floor [--fullscreen] TUNE.mid
// Prints "first-frame <ms since the epoch>" after its first paced frame, and
// runs until Escape, the close button or SIGTERM.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

long long epochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The game's own pacing: sleep to about 1 ms before the 8 ms mark, then
// poll the rest.
void paceFrame(Uint32& last)
{
    for (;;) {
        const Uint32 elapsed = SDL_GetTicks() - last;
        if (elapsed >= 8) {
            last += elapsed;
            return;
        }
        if (8 - elapsed > 1)
            SDL_Delay(8 - elapsed - 1);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    bool fullScreen = false;
    const char* tune = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fullscreen") == 0)
            fullScreen = true;
        else
            tune = argv[i];
    }
    if (tune == nullptr) {
        std::fprintf(stderr, "usage: %s [--fullscreen] TUNE.mid\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MID);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "audio: %s\n", Mix_GetError());
        return 1;
    }
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    Mix_Music* music = Mix_LoadMUS(tune);
    if (music == nullptr) {
        std::fprintf(stderr, "%s: %s\n", tune, Mix_GetError());
        return 1;
    }
    Mix_PlayMusic(music, -1);

    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                          fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (window == nullptr) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        std::fprintf(stderr, "renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 320, 240);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    std::vector<uint32_t> frame(320 * 240);

    Uint32 last = SDL_GetTicks();
    for (uint32_t n = 0; stopRequested == 0; ++n) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
                stopRequested = 1;
        }
        // A picture that changes every frame, as the game's does.
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = 0xFF000000u | ((static_cast<uint32_t>(i) + n) & 0xFFu) << 8;
        SDL_UpdateTexture(texture, nullptr, frame.data(), 320 * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        paceFrame(last);
        if (n == 0) {
            std::printf("first-frame %lld\n", epochMs());
            std::fflush(stdout);
        }
    }

    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
