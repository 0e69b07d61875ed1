#pragma once
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Shows the composed 320 x 240 frame in the window: an exact 2x in window
// mode, the largest 4:3 nearest-neighbour fit, letterboxed, in full screen.
class ScreenPresenter {
public:
    ~ScreenPresenter();

    bool open(SDL_Window* window);
    // Returns false when the output is lost and must be restored.
    bool present(const uint32_t* frame);
    bool restore();
    void close();
    bool isOpen() const { return renderer_ != nullptr; }
    // Set by the window's event pump when the render targets were reset.
    void markLost() { lost_ = true; }

private:
    bool createRendererAndTexture();
    void destroyRendererAndTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool lost_ = false;
};
