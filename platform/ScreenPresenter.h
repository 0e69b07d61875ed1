#pragma once
#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

// Shows the composed 320 x 240 frame in the window: in window mode at the
// largest whole factor that fits, centred; in full screen the largest 4:3
// nearest-neighbour fit, letterboxed.
//
// With a GPU the frame goes through an accelerated renderer. Without one
// (no accelerated renderer, or only a software rasteriser behind OpenGL)
// it is scaled straight into the window's own surface, which costs a
// fraction of rasterising it; the picture is the same pixel for pixel.
// BLASTPIT_PRESENTATION=direct or =accelerated picks a path by hand.
class ScreenPresenter {
public:
    enum class Path { None, Direct, Renderer };

    // Where the picture lies in an output of the given size.
    struct Fit {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Output pixels per frame pixel when that is whole, else 0.
        int factor = 0;
    };
    // Whole factors only when asked and when the output holds at least one;
    // a smaller output gets the plain fit rather than a cut picture.
    static Fit fit(int outputWidth, int outputHeight, bool wholeFactor);

    ~ScreenPresenter();

    // What the window must be created with for the path open() will try
    // first: the accelerated renderer replaces a window made without OpenGL
    // by a new one, which a desktop shows as a window that flickers away.
    static uint32_t windowFlags();

    bool open(SDL_Window* window);
    // Returns false when the output is lost and must be restored.
    // changedRuns: per row, one bit for each run of eight columns that may
    // differ from the frame given the time before; null when any may.
    bool present(const uint32_t* frame, const uint64_t* changedRuns = nullptr);
    bool restore();
    void close();
    bool isOpen() const { return path_ != Path::None; }
    Path path() const { return path_; }
    // Set by the window's event pump when the render targets were reset.
    void markLost() { lost_ = true; }
    // Set by the window's event pump when the window system lost some of
    // the picture (the window was uncovered or shown again): the next frame
    // goes to the window whole.
    void markExposed() { wholeDue_ = true; }
    // Window mode scales by whole factors; kept across open and restore.
    void setWholeFactor(bool whole);

private:
    bool openPath();
    bool createRenderer(bool acceptSoftRasteriser);
    bool createSoftwareRenderer();
    bool finishRenderer();
    bool openDirect();
    // A run of frame rows [top, bottom) whose pixels changed within the
    // columns [left, right).
    struct Band {
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
    };
    void fitToSurface(SDL_Surface* surface);
    void findChangedBands(const uint32_t* frame);
    SDL_Rect outputRect(const Band& band) const;
    void replicate(const uint32_t* frame, SDL_Surface* surface, const Band& band) const;
    void scale(const uint32_t* frame, SDL_Surface* surface, const Band& band) const;
    void presentDirect(const uint32_t* frame);
    void destroyRendererAndTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Path path_ = Path::None;
    bool lost_ = false;
    bool wholeFactor_ = false;

    // The direct path: the surface the picture was fitted to, where the
    // picture lies in it, and, for a fit that is not whole, the frame column
    // and row of each of its columns and rows.
    SDL_Surface* fitted_ = nullptr;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    Fit picture_;
    std::vector<uint16_t> sourceColumn_;
    std::vector<uint16_t> sourceRow_;
    // Only what changed since the frame the window was last given is drawn
    // and handed over: most of a frame stands still from one to the next.
    std::vector<uint32_t> shown_;  // that frame; empty when it is not in the window
    // The runs that may differ from it, as the frames given since told.
    std::vector<uint64_t> changed_;
    bool wholeDue_ = true;
    std::vector<Band> bands_;  // kept, so that a frame allocates nothing
};
