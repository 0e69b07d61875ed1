#include "platform/ScreenPresenter.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/SpriteBatch.h"

namespace {

enum class Choice { Automatic, Direct, Accelerated };

// The variable is read afresh on each call, so windowFlags() and openPath() agree only while it
// stays unchanged between them. The match is exact and case-sensitive, and an unset or different
// value means Automatic.
Choice chosenPath()
{
    const char* forced = SDL_getenv("BLASTPIT_PRESENTATION");
    if (forced != nullptr && std::strcmp(forced, "direct") == 0)
        return Choice::Direct;
    if (forced != nullptr && std::strcmp(forced, "accelerated") == 0)
        return Choice::Accelerated;
    return Choice::Automatic;
}

// An OpenGL renderer drawn by the CPU (Mesa's llvmpipe, softpipe or swrast)
// is no acceleration: it spends more than the direct path ever would.
bool drawnBySoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_ACCELERATED) == 0)
        return true;
    // The six-character prefix also takes in SDL's "opengles" and "opengles2" drivers. Accelerated
    // drivers of other kinds count as hardware without a further look.
    if (std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int GlRenderer = 0x1F01;
    // Looked up at run time so that nothing here links against OpenGL. The call needs a current
    // context, which the renderer just created provides. If no name comes back, the renderer is
    // kept as hardware.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(GlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    std::string lower(reinterpret_cast<const char*>(name));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* rasteriser : {"llvmpipe", "softpipe", "swrast", "software"})
        if (lower.find(rasteriser) != std::string::npos)
            return true;
    return false;
}

// Hardware OpenGL on Linux goes through a kernel graphics device. Without
// one, asking for an accelerated renderer can only load a software
// rasteriser, at the cost of tens of megabytes, to learn that it is one.
bool graphicsDevicePresent()
{
    for (const char* device : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/dri/card1", "/dev/nvidiactl"})
        if (access(device, F_OK) == 0)
            return true;
    return false;
}

// Wayland gives a window no memory of its own to draw into: SDL makes the
// window's surface a texture of an OpenGL renderer, which needs the window
// made for OpenGL and the framebuffer's acceleration left on.
bool onWayland()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

// The frame's own byte order, whatever the top byte means.
bool takesFramePixels(const SDL_Surface* surface)
{
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

}  // namespace

ScreenPresenter::~ScreenPresenter() { close(); }

uint32_t ScreenPresenter::windowFlags()
{
    if (onWayland())
        return SDL_WINDOW_OPENGL;
    switch (chosenPath()) {
    case Choice::Direct: return 0;
    case Choice::Accelerated: return SDL_WINDOW_OPENGL;
    case Choice::Automatic: break;
    }
    return graphicsDevicePresent() ? SDL_WINDOW_OPENGL : 0;
}

bool ScreenPresenter::open(SDL_Window* window)
{
    // Drops whatever an earlier open() left, so opening twice leaks nothing.
    close();
    if (window == nullptr)
        return false;
    window_ = window;
    if (!openPath()) {
        // Forgetting the window makes a later restore() fail at once instead of retrying on it.
        window_ = nullptr;
        return false;
    }
    return true;
}

bool ScreenPresenter::openPath()
{
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    lost_ = false;
    switch (chosenPath()) {
    case Choice::Direct: return openDirect();
    case Choice::Accelerated: return createRenderer(true);
    case Choice::Automatic: break;
    }
    // On Wayland every path ends in OpenGL, and the renderer scales a frame
    // cheaper there than the whole window's surface is uploaded.
    return (graphicsDevicePresent() && createRenderer(false)) || (onWayland() && createRenderer(true)) ||
           openDirect() || createSoftwareRenderer();
}

bool ScreenPresenter::createRenderer(bool acceptSoftRasteriser)
{
    // Vertical sync is preferred, but a driver that refuses it still gets a second try without it.
    const Uint32 attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED};
    for (Uint32 flags : attempts) {
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_ != nullptr)
            break;
    }
    if (renderer_ == nullptr)
        return false;
    // When acceleration was forced by hand, a software rasteriser is accepted too, so this test is
    // skipped.
    if (!acceptSoftRasteriser && drawnBySoftware(renderer_)) {
        destroyRendererAndTexture();
        return false;
    }
    return finishRenderer();
}

bool ScreenPresenter::createSoftwareRenderer()
{
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr && finishRenderer();
}

bool ScreenPresenter::finishRenderer()
{
    if (SDL_RenderSetLogicalSize(renderer_, SpriteBatch::FrameWidth, SpriteBatch::FrameHeight) != 0 ||
        SDL_RenderSetIntegerScale(renderer_, wholeFactor_ ? SDL_TRUE : SDL_FALSE) != 0) {
        destroyRendererAndTexture();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 SpriteBatch::FrameWidth, SpriteBatch::FrameHeight);
    if (texture_ == nullptr) {
        destroyRendererAndTexture();
        return false;
    }
    path_ = Path::Renderer;
    return true;
}

bool ScreenPresenter::openDirect()
{
    // Straight to the window system's shared memory, not through yet
    // another OpenGL texture, where the window system has such memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, onWayland() ? "1" : "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || !takesFramePixels(surface))
        return false;
    fitToSurface(surface);
    bands_.reserve(SpriteBatch::FrameHeight / 2 + 1);
    changed_.assign(SpriteBatch::FrameHeight, ~uint64_t{0});
    path_ = Path::Direct;
    return true;
}

ScreenPresenter::Fit ScreenPresenter::fit(int w, int h, bool wholeFactor)
{
    constexpr int W = SpriteBatch::FrameWidth;
    constexpr int H = SpriteBatch::FrameHeight;
    Fit f;
    const int whole = std::min(w / W, h / H);
    if (wholeFactor && whole >= 1) {
        f.width = W * whole;
        f.height = H * whole;
    } else {
        // As the renderer's logical size fits it: the largest 4:3 rectangle.
        const float wanted = static_cast<float>(W) / H;
        const float real = static_cast<float>(w) / static_cast<float>(h);
        f.width = w;
        f.height = h;
        if (std::fabs(wanted - real) >= 0.0001f) {
            if (wanted > real)
                f.height = static_cast<int>(std::floor(H * (static_cast<float>(w) / W)));
            else
                f.width = static_cast<int>(std::floor(W * (static_cast<float>(h) / H)));
        }
    }
    if (f.width % W == 0 && f.height == f.width / W * H)
        f.factor = f.width / W;
    f.x = (w - f.width) / 2;
    f.y = (h - f.height) / 2;
    return f;
}

void ScreenPresenter::setWholeFactor(bool whole)
{
    wholeFactor_ = whole;
    if (renderer_ != nullptr)
        SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
    fitted_ = nullptr;
}

// Each pixel of the output shows the frame pixel under its centre.
void ScreenPresenter::fitToSurface(SDL_Surface* surface)
{
    constexpr int W = SpriteBatch::FrameWidth;
    constexpr int H = SpriteBatch::FrameHeight;
    picture_ = fit(surface->w, surface->h, wholeFactor_);
    sourceColumn_.clear();
    sourceRow_.clear();
    if (picture_.factor == 0) {
        // Spanning the whole width, the picture is scaled by it, else by the height.
        const bool byWidth = picture_.width == surface->w;
        const int across = byWidth ? W : H;  // frame pixels across `along` output pixels
        const int along = byWidth ? picture_.width : picture_.height;
        const auto source = [across, along](int i, int last) {
            return static_cast<uint16_t>(std::min((2 * i + 1) * across / (2 * along), last));
        };
        sourceColumn_.resize(static_cast<size_t>(std::max(picture_.width, 0)));
        for (int x = 0; x < picture_.width; ++x)
            sourceColumn_[static_cast<size_t>(x)] = source(x, W - 1);
        sourceRow_.resize(static_cast<size_t>(std::max(picture_.height, 0)));
        for (int y = 0; y < picture_.height; ++y)
            sourceRow_[static_cast<size_t>(y)] = source(y, H - 1);
    }

    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
    wholeDue_ = true;
    fitted_ = surface;
    fittedWidth_ = surface->w;
    fittedHeight_ = surface->h;
}

namespace {

// Each pixel k times; a factor known when compiled lets the compiler do it
// several pixels at a time.
template <int K>
void widen(const uint32_t* in, int count, uint32_t* out)
{
    for (int x = 0; x < count; ++x)
        for (int i = 0; i < K; ++i)
            out[x * K + i] = in[x];
}

void widen(const uint32_t* in, int count, int k, uint32_t* out)
{
    switch (k) {
    case 1: std::memcpy(out, in, static_cast<size_t>(count) * sizeof(uint32_t)); return;
    case 2: widen<2>(in, count, out); return;
    case 3: widen<3>(in, count, out); return;
    case 4: widen<4>(in, count, out); return;
    default: break;
    }
    for (int x = 0; x < count; ++x)
        for (int i = 0; i < k; ++i)
            *out++ = in[x];
}

// The first output pixel, along a row or a column, that shows the frame
// pixel `source` or one after it.
int firstShowing(const std::vector<uint16_t>& sources, int source)
{
    return static_cast<int>(std::lower_bound(sources.begin(), sources.end(), source) - sources.begin());
}

}  // namespace

// The rows that differ from the frame in the window, each run of them with
// the columns it changed in. Rows alike stand between two bands.
void ScreenPresenter::findChangedBands(const uint32_t* frame)
{
    constexpr int W = SpriteBatch::FrameWidth;
    constexpr int H = SpriteBatch::FrameHeight;
    bands_.clear();
    if (wholeDue_ || shown_.empty()) {
        bands_.push_back(Band{0, H, 0, W});
        return;
    }
    constexpr int Run = SpriteBatch::WrittenRun;
    Band band;
    bool open = false;
    for (int y = 0; y < H; ++y) {
        const uint32_t* now = frame + static_cast<size_t>(y) * W;
        const uint32_t* before = shown_.data() + static_cast<size_t>(y) * W;
        // Only where it may have changed, and the row is alike elsewhere.
        const uint64_t runs = changed_[static_cast<size_t>(y)];
        int left = runs == 0 ? W : std::countr_zero(runs) * Run;
        int right = runs == 0 ? W : std::min(static_cast<int>(std::bit_width(runs)) * Run, W);
        if (left >= right ||
            std::memcmp(now + left, before + left, static_cast<size_t>(right - left) * sizeof(uint32_t)) == 0) {
            if (open)
                bands_.push_back(band);
            open = false;
            continue;
        }
        while (now[left] == before[left])
            ++left;
        while (now[right - 1] == before[right - 1])
            --right;
        if (!open) {
            band = Band{y, y + 1, left, right};
            open = true;
        } else {
            band.bottom = y + 1;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        }
    }
    if (open)
        bands_.push_back(band);
}

SDL_Rect ScreenPresenter::outputRect(const Band& band) const
{
    if (picture_.factor > 0) {
        const int k = picture_.factor;
        return SDL_Rect{picture_.x + band.left * k, picture_.y + band.top * k, (band.right - band.left) * k,
                        (band.bottom - band.top) * k};
    }
    const int left = firstShowing(sourceColumn_, band.left);
    const int top = firstShowing(sourceRow_, band.top);
    return SDL_Rect{picture_.x + left, picture_.y + top, firstShowing(sourceColumn_, band.right) - left,
                    firstShowing(sourceRow_, band.bottom) - top};
}

// A whole factor needs no table: each frame row is widened once and copied
// down the rows it covers.
void ScreenPresenter::replicate(const uint32_t* frame, SDL_Surface* surface, const Band& band) const
{
    const int k = picture_.factor;
    const size_t pitch = static_cast<size_t>(surface->pitch);
    const size_t left = static_cast<size_t>(picture_.x + band.left * k) * sizeof(uint32_t);
    const int count = band.right - band.left;
    const size_t spanBytes = static_cast<size_t>(count * k) * sizeof(uint32_t);
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(picture_.y + band.top * k) * pitch;
    for (int y = band.top; y < band.bottom; ++y) {
        const uint32_t* in = frame + static_cast<size_t>(y) * SpriteBatch::FrameWidth + band.left;
        uint8_t* widened = row + left;
        widen(in, count, k, reinterpret_cast<uint32_t*>(widened));
        row += pitch;
        for (int copy = 1; copy < k; ++copy, row += pitch)
            std::memcpy(row + left, widened, spanBytes);
    }
}

// Any other fit looks each output pixel up in the tables.
void ScreenPresenter::scale(const uint32_t* frame, SDL_Surface* surface, const Band& band) const
{
    const SDL_Rect out = outputRect(band);
    const size_t pitch = static_cast<size_t>(surface->pitch);
    const int firstColumn = out.x - picture_.x;
    const int firstRow = out.y - picture_.y;
    uint8_t* const top = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(out.y) * pitch;
    const uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int y = 0; y < out.h; ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(top + static_cast<size_t>(y) * pitch) + out.x;
        const int row = sourceRow_[static_cast<size_t>(firstRow + y)];
        if (row == previousRow) {
            std::memcpy(line, previous, static_cast<size_t>(out.w) * sizeof(uint32_t));
        } else {
            const uint32_t* in = frame + static_cast<size_t>(row) * SpriteBatch::FrameWidth;
            const uint16_t* columns = sourceColumn_.data() + firstColumn;
            for (int x = 0; x < out.w; ++x)
                line[x] = in[columns[x]];
            previousRow = row;
        }
        previous = line;
    }
}

void ScreenPresenter::presentDirect(const uint32_t* frame)
{
    // A resized window gets a new surface; the one before is gone.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr)
        return;
    // Whole again, bars and all, also when the window system lost the picture.
    if (wholeDue_ || surface != fitted_ || surface->w != fittedWidth_ || surface->h != fittedHeight_)
        fitToSurface(surface);
    findChangedBands(frame);
    if (bands_.empty()) {
        std::fill(changed_.begin(), changed_.end(), 0);
        return;  // the window shows this frame already
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
        return;
    // Bands have a row alike between them: half the rows at most.
    SDL_Rect rects[SpriteBatch::FrameHeight / 2 + 1];
    int count = 0;
    for (const Band& band : bands_) {
        if (picture_.factor > 0)
            replicate(frame, surface, band);
        else
            scale(frame, surface, band);
        const SDL_Rect rect = outputRect(band);
        if (rect.w > 0 && rect.h > 0)
            rects[count++] = rect;
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    constexpr size_t W = SpriteBatch::FrameWidth;
    if (shown_.empty())
        shown_.assign(frame, frame + W * SpriteBatch::FrameHeight);
    std::fill(changed_.begin(), changed_.end(), 0);
    for (const Band& band : bands_)
        std::memcpy(shown_.data() + static_cast<size_t>(band.top) * W, frame + static_cast<size_t>(band.top) * W,
                    static_cast<size_t>(band.bottom - band.top) * W * sizeof(uint32_t));
    if (wholeDue_)
        SDL_UpdateWindowSurface(window_);  // the bars too
    else if (count > 0)
        SDL_UpdateWindowSurfaceRects(window_, rects, count);
    wholeDue_ = false;
}

bool ScreenPresenter::present(const uint32_t* frame, const uint64_t* changedRuns)
{
    if (lost_ || path_ == Path::None)
        return false;
    if (path_ == Path::Direct) {
        // Told since the frame last shown, until one is shown again.
        for (size_t y = 0; y < changed_.size(); ++y)
            changed_[y] |= changedRuns != nullptr ? changedRuns[y] : ~uint64_t{0};
        presentDirect(frame);
        return true;
    }
    // Update rather than lock: the frame is already whole and the copy is small.
    if (SDL_UpdateTexture(texture_, nullptr, frame, SpriteBatch::FrameWidth * 4) != 0)
        return true;  // a failed upload shows the previous picture; nothing to restore
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return !lost_;
}

// The window is kept even if this fails, so the caller can try again. openPath() clears lost_.
bool ScreenPresenter::restore()
{
    if (window_ == nullptr)
        return false;
    destroyRendererAndTexture();
    return openPath();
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
    path_ = Path::None;
    fitted_ = nullptr;
    shown_.clear();
    wholeDue_ = true;
}
