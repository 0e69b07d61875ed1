#include "platform/Renderer.h"

#include <malloc.h>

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

namespace {

// Which pictures stay decoded: most all the time; of the stages and of the
// full-screen backdrops only the one in use, the menus' picture while menus
// are shown, and the result's and the intro's own pictures while their
// scene is. Together they hold more than four fifths of all the pictures'
// texels.
enum class Kind : uint8_t { Kept, Stage, Backdrop, Menus, Scene };

// How often the pictures not drawn for a while are looked at.
constexpr long LookEveryFrames = 64;
// A stage not drawn for this many frames (four seconds, longer than a
// stage's intro, before which its stage is set up) is let go; the others
// as soon as they are looked at undrawn, since each is drawn every frame of
// its scene: the menus are closed, the intro or the result is over, and the
// match's first seconds do not hold the intro's backdrop too.
constexpr long StageUnusedFrames = 512;
constexpr long ShownUnusedFrames = LookEveryFrames;

Kind kindOf(int id)
{
    switch (static_cast<TextureId>(id)) {
    case TextureId::Stage1:
    case TextureId::Stage2:
    case TextureId::Stage3:
    case TextureId::Stage4:
    case TextureId::Stage5: return Kind::Stage;
    case TextureId::Title:
    case TextureId::Eye:
    case TextureId::Options:
    case TextureId::Champion: return Kind::Backdrop;
    case TextureId::Menu: return Kind::Menus;
    case TextureId::Win:
    case TextureId::Conti:
    case TextureId::EyeNum: return Kind::Scene;
    default: return Kind::Kept;
    }
}

// Its memory goes back, not only its texels: the sides stay, so it is
// known what was there, and a draw from it draws nothing.
void letGo(Texture& texture)
{
    texture.texels = std::vector<uint32_t>();
    texture.opaqueRuns = std::vector<uint8_t>();
}

bool decode(int id, Texture& texture, std::string& why)
{
    const PictureFile& file = pictureFiles[id];
    return PngLoader::loadFile(DataPath::resolve(file.path).c_str(), texture, why, {file.width, file.height});
}

}  // namespace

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
        Texture& texture = textures_[static_cast<size_t>(i)];
        if (!decode(i, texture, failedWhy_)) {
            failedPath_ = DataPath::resolve(pictureFiles[i].path);
            return;
        }
        fromFile_[static_cast<size_t>(i)] = true;
        // Checked; of the stages, backdrops and menus only the title stays,
        // the first frames' backdrop.
        if (kindOf(i) != Kind::Kept && static_cast<TextureId>(i) != TextureId::Title)
            letGo(texture);
    }
}

const Texture& Renderer::picture(TextureId id)
{
    const auto index = static_cast<size_t>(id);
    Texture& wanted = textures_[index];
    lastDrawn_[index] = frames_;
    if (!wanted.texels.empty() || !fromFile_[index])
        return wanted;
    // No frame shows two stages or two backdrops. Nor does a frame that
    // decodes a picture keep a backdrop, the menus' or a scene's own picture
    // it has not drawn: the scene that drew that has ended, and the new one
    // does not come on top of it. A stage stays through a pause.
    const Kind kind = kindOf(static_cast<int>(id));
    for (size_t i = 0; i < textures_.size(); ++i) {
        const Kind other = kindOf(static_cast<int>(i));
        if (i == index || !fromFile_[i] || other == Kind::Kept)
            continue;
        const bool sameKind = other == kind && (kind == Kind::Stage || kind == Kind::Backdrop);
        if (sameKind || (other != Kind::Stage && lastDrawn_[i] < frames_))
            letGo(textures_[i]);
    }
    std::string why;
    Texture decoded;
    if (!decode(static_cast<int>(id), decoded, why)) {
        // Said once: the slot is no longer the file's, so it is not tried again.
        reportProblem(DataPath::resolve(pictureFiles[index].path), why + ": it is not drawn");
        fromFile_[index] = false;
        return wanted;
    }
    wanted = std::move(decoded);
    ++redecoded_;
    return wanted;
}

const Texture& Renderer::picture(const Texture& held)
{
    const Texture* first = textures_.data();
    if (&held < first || &held >= first + textures_.size())
        return held;
    return picture(static_cast<TextureId>(&held - first));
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

void Renderer::letGoUnused()
{
    bool any = false;
    for (size_t i = 0; i < textures_.size(); ++i) {
        const Kind kind = kindOf(static_cast<int>(i));
        if (!fromFile_[i] || textures_[i].texels.empty() || kind == Kind::Kept ||
            frames_ - lastDrawn_[i] < (kind == Kind::Stage ? StageUnusedFrames : ShownUnusedFrames))
            continue;
        letGo(textures_[i]);
        any = true;
    }
    // Given back to the system, not only to the allocator.
    if (any)
        malloc_trim(0);
}

bool Renderer::beginFrame()
{
    if (++frames_ % LookEveryFrames == 0)
        letGoUnused();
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
    if (!presenter_.present(sprite_.pixels(), sprite_.writtenRuns()))
        deviceLost = true;
    sprite_.forgetWritten();
}

bool Renderer::restoreDevice()
{
    if (!presenter_.isOpen())
        return false;
    // Waits before trying, so that a caller repeating this until it succeeds does not spin.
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
