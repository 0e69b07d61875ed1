#include "platform/Renderer.h"

#include "platform/Clock.h"
#include "platform/DataPath.h"
#include "platform/GameWindow.h"
#include "platform/PngLoader.h"
#include "platform/StartupReport.h"

const char* const textureFiles[TextureCount] = {
    "img/title.png", "img/stage01.png", "img/stage02.png", "img/stage03.png", "img/stage04.png", "img/stage05.png",
    "img/item.png",  "img/icon.png",    "img/win.png",     "img/conti.png",   "img/eye.png",     "img/eyeNum.png",
    "img/ready.png", "img/hurry.png",   "img/boomman.png", "img/boomdan.png",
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

bool Renderer::loadTextures()
{
    for (int i = 0; i < TextureCount; ++i) {
        const std::string path = DataPath::resolve(textureFiles[i]);
        std::string why;
        if (!PngLoader::loadFile(path.c_str(), textures_[static_cast<size_t>(i)], why)) {
            reportProblem(path, why);
            return false;
        }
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
    if (!presenter_.isOpen())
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
