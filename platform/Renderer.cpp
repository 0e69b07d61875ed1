#include "platform/Renderer.h"

#include "platform/Clock.h"
#include "platform/DataPath.h"
#include "platform/GameWindow.h"
#include "platform/PngLoader.h"
#include "platform/StartupReport.h"

const PictureFile pictureFiles[TextureCount] = {
    {"img/title.png", 320, 240},   {"img/stage01.png", 400, 240},  {"img/stage02.png", 400, 240},
    {"img/stage03.png", 400, 240}, {"img/stage04.png", 400, 240},  {"img/stage05.png", 400, 240},
    {"img/item.png", 64, 96},      {"img/icon.png", 128, 128},     {"img/win.png", 128, 128},
    {"img/conti.png", 80, 64},     {"img/eye.png", 320, 240},      {"img/eyeNum.png", 400, 80},
    {"img/ready.png", 128, 128},   {"img/hurry.png", 256, 64},     {"img/boomman.png", 256, 120},
    {"img/boomdan.png", 64, 144},  {"img/font.png", 128, 60},      {"img/menu.png", 320, 424},
    {"img/options.png", 320, 240}, {"img/champion.png", 320, 240},
};

Renderer::~Renderer() { release(); }

bool Renderer::init(GameWindow& window, bool windowed)
{
    // Window or full screen is the window's own placement; the frame is the same.
    (void)windowed;
    if (!presenter_.open(window.handle())) {
        reportProblem("graphics", "no renderer could be made for the window");
        return false;
    }
    if (!loadTextures())
        return false;
    deviceLost = false;
    return true;
}

void Renderer::beginLoadingTextures()
{
    if (!loading_.joinable())
        loading_ = std::thread([this] { decodeTextures(); });
}

void Renderer::decodeTextures()
{
    failedPath_.clear();
    failedWhy_.clear();
    for (int i = 0; i < TextureCount; ++i) {
        const PictureFile& file = pictureFiles[i];
        const std::string path = DataPath::resolve(file.path);
        if (!PngLoader::loadFile(path.c_str(), textures_[static_cast<size_t>(i)], failedWhy_,
                                 {file.width, file.height})) {
            failedPath_ = path;
            return;
        }
    }
}

bool Renderer::loadTextures()
{
    if (loading_.joinable())
        loading_.join();
    else
        decodeTextures();
    if (!failedPath_.empty()) {
        reportProblem(failedPath_, failedWhy_);
        return false;
    }
    return true;
}

bool Renderer::beginFrame()
{
    if (failNextBegin) {
        failNextBegin = false;
        sprite_.clear(0xFF000000u);
        return false;
    }
    sprite_.beginCleared(0xFF000000u);
    return true;
}

void Renderer::endFrame() { sprite_.end(); }

void Renderer::present()
{
    if (!presenter_.isOpen() || skipPresent)
        return;
    if (!presenter_.present(sprite_.pixels()))
        deviceLost = true;
}

bool Renderer::restoreDevice()
{
    if (!presenter_.isOpen())
        return false;
    Clock::sleep(100);
    if (!presenter_.restore())
        return false;
    deviceLost = false;
    return true;
}

void Renderer::release()
{
    if (loading_.joinable())
        loading_.join();
    // The pictures are plain memory and stay valid for whoever holds them;
    // only the presentation goes.
    presenter_.close();
    sprite_.end();
}

void Renderer::drawSprite(TextureId id, const SourceRect* src, const DrawPos* pos, uint32_t colour)
{
    sprite_.draw(texture(id), src, pos, colour);
}

void Renderer::drawSpriteRotated(TextureId id, const SourceRect& src, DrawPos pos, DrawPos centre, float radians,
                                 uint32_t colour)
{
    sprite_.drawRotated(texture(id), src, pos, centre, radians, colour);
}
