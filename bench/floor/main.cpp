// The least program of the game's kind, to measure the game against: a
// window whose renderer presents a 320 x 240 streaming texture at the game's
// pacing (frames at least 8 ms apart) while the mixer loops one tune, as
// the game plays it: its recording, or a MIDI file through the synthesiser.
// Between frames it sleeps, and while minimised or out of focus it waits
// for the window to hear something with the tune paused, as the game does.
//
// It presents through SDL's own choice of renderer, so the environment
// picks the path: SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
// scales into the window's own surface, the game's path without a GPU;
// unset, the accelerated renderer (OpenGL, in software without a GPU).
//
// usage: blastpit_floor [--fullscreen] TUNE.ogg|TUNE.mid
// Prints "first-frame <ms since the epoch>" once its first frame is handed over,
// "renderer <name>" after it, and runs until Escape, the close button or
// SIGTERM.
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 240;
constexpr Uint32 FrameMs = 8;
// The game's own wait while inactive, so that a signal is seen soon.
constexpr int InactiveWaitMs = 250;

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

long long epochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Frames at least 8 ms apart, the rest of them slept in one go.
void paceFrame(Uint32& last)
{
    const Uint32 elapsed = SDL_GetTicks() - last;
    if (elapsed < FrameMs)
        SDL_Delay(FrameMs - elapsed);
    last = SDL_GetTicks();
}

struct Activity {
    bool focused = true;
    bool minimised = false;
    bool active() const { return focused && !minimised; }
};

// Returns false when the program is to end.
bool handle(const SDL_Event& event, Activity& activity)
{
    if (event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
        return false;
    if (event.type != SDL_WINDOWEVENT)
        return true;
    const bool wasActive = activity.active();
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: activity.focused = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: activity.focused = false; break;
    case SDL_WINDOWEVENT_MINIMIZED: activity.minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED: activity.minimised = false; break;
    default: break;
    }
    if (wasActive && !activity.active())
        Mix_PauseMusic();
    else if (!wasActive && activity.active())
        Mix_ResumeMusic();
    return true;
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
        std::fprintf(stderr, "usage: %s [--fullscreen] TUNE.ogg|TUNE.mid\n", argv[0]);
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MID | MIX_INIT_OGG);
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

    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 2 * FrameWidth,
                                          2 * FrameHeight, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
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
    SDL_RenderSetLogicalSize(renderer, FrameWidth, FrameHeight);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             FrameWidth, FrameHeight);
    std::vector<uint32_t> frame(FrameWidth * FrameHeight);

    Activity activity;
    Uint32 last = SDL_GetTicks();
    for (uint32_t n = 0; stopRequested == 0;) {
        SDL_Event event;
        bool running = true;
        while (running && SDL_PollEvent(&event) != 0)
            running = handle(event, activity);
        if (!running)
            break;
        if (!activity.active()) {
            if (SDL_WaitEventTimeout(&event, InactiveWaitMs) != 0 && !handle(event, activity))
                break;
            last = SDL_GetTicks();
            continue;
        }
        // A picture that changes every frame, as the game's does.
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = 0xFF000000u | ((static_cast<uint32_t>(i) + n) & 0xFFu) << 8;
        SDL_UpdateTexture(texture, nullptr, frame.data(), FrameWidth * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        // Timed as it is handed over, as the game's is.
        if (n++ == 0) {
            std::printf("first-frame %lld\n", epochMs());
            SDL_RendererInfo info;
            std::printf("renderer %s\n", SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown");
            std::fflush(stdout);
        }
        paceFrame(last);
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
