#include "platform/ScreenPresenter.h"

#include <SDL.h>

#include "platform/SpriteBatch.h"

ScreenPresenter::~ScreenPresenter() { close(); }

bool ScreenPresenter::open(SDL_Window* window)
{
    close();
    if (window == nullptr)
        return false;
    window_ = window;
    if (!createRendererAndTexture()) {
        window_ = nullptr;
        return false;
    }
    return true;
}

bool ScreenPresenter::createRendererAndTexture()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const Uint32 attempts[] = {
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
        SDL_RENDERER_ACCELERATED,
        SDL_RENDERER_SOFTWARE,
    };
    for (Uint32 flags : attempts) {
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_ != nullptr)
            break;
    }
    if (renderer_ == nullptr)
        return false;
    if (SDL_RenderSetLogicalSize(renderer_, SpriteBatch::FrameWidth, SpriteBatch::FrameHeight) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, SDL_FALSE) != 0) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 SpriteBatch::FrameWidth, SpriteBatch::FrameHeight);
    if (texture_ == nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    lost_ = false;
    return true;
}

bool ScreenPresenter::present(const uint32_t* frame)
{
    if (lost_ || renderer_ == nullptr || texture_ == nullptr)
        return false;
    // Update rather than lock: the frame is already whole and the copy is small.
    if (SDL_UpdateTexture(texture_, nullptr, frame, SpriteBatch::FrameWidth * 4) != 0)
        return true;  // a failed upload shows the previous picture; nothing to restore
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return !lost_;
}

bool ScreenPresenter::restore()
{
    if (window_ == nullptr)
        return false;
    destroyRendererAndTexture();
    return createRendererAndTexture();
}

void ScreenPresenter::close()
{
    destroyRendererAndTexture();
    window_ = nullptr;
    lost_ = false;
}

void ScreenPresenter::destroyRendererAndTexture()
{
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
}
