#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/ScreenPresenter.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"
#include "platform/TextureId.h"

class GameWindow;

// The single graphics object: the texture table, the sprite batch that
// composes each frame in software, and its presentation in the window.
class Renderer {
public:
    ~Renderer();

    // Opens the presentation on the window, then loads the pictures.
    bool init(GameWindow& window, bool windowed);
    // Starts decoding the pictures on a thread of its own, while the start-up
    // waits on the window system, so that init() finds them ready.
    void beginLoadingTextures();
    // Checks every picture in TextureId order, or takes those begun; stops at
    // the first failure, which it reports. Of the stages, the backdrops, the
    // menus' picture and the result's and the intro's own only the title is
    // kept decoded; picture() decodes the others.
    bool loadTextures();

    bool beginFrame();
    void endFrame();
    void present();
    bool restoreDevice();
    void release();

    void drawSprite(TextureId id, const SourceRect* src, const DrawPos* pos, uint32_t colour);
    void drawSpriteRotated(TextureId id, const SourceRect& src, DrawPos pos, DrawPos centre, float radians,
                           uint32_t colour);

    SpriteBatch& sprite() { return sprite_; }
    ScreenPresenter& presenter() { return presenter_; }
    // As it is now: a stage, a backdrop or a scene's own picture not in use
    // has no texels.
    const Texture& texture(TextureId id) const { return textures_[static_cast<size_t>(id)]; }
    // Decoded, for drawing: a stage, a backdrop, the menus' picture or the
    // result's or the intro's own not in use is decoded from its file again;
    // the stage or backdrop in use before is let go, since no frame shows two
    // of either, and a stage not drawn for four seconds, any of the others
    // not drawn for half a second or so. A picture that cannot be decoded any
    // more is said once and draws nothing.
    const Texture& picture(TextureId id);
    // The same for a picture held by its place in the table.
    const Texture& picture(const Texture& held);
    // Installs a picture that stays, whatever is drawn.
    void setTexture(TextureId id, Texture texture)
    {
        texture.noteAlphaLevels();
        textures_[static_cast<size_t>(id)] = std::move(texture);
        fromFile_[static_cast<size_t>(id)] = false;
    }
    // Pictures decoded again since start-up, for checking that no scene
    // decodes one every frame.
    long redecoded() const { return redecoded_; }

    bool deviceLost = false;
    // Lets tests make the next beginFrame fail, as a scene that cannot begin.
    bool failNextBegin = false;
    // Frames composed but not shown: those a session plays again to catch up.
    bool skipPresent = false;

private:
    // Decodes the pictures in order up to the first that fails.
    void decodeTextures();
    // Lets go of the stages, backdrops and menus not drawn for a while.
    void letGoUnused();

    SpriteBatch sprite_;
    std::array<Texture, TextureCount> textures_;
    // Decoded from its file by the renderer, so it may be let go and decoded
    // again; a picture installed by setTexture stays as it is.
    std::array<bool, TextureCount> fromFile_{};
    long redecoded_ = 0;
    // Frames begun, and the last in which each picture was asked for.
    long frames_ = 0;
    std::array<long, TextureCount> lastDrawn_{};
    std::thread loading_;
    // The picture that failed and why; empty when none did. Written by the
    // loading thread, read once it has been joined.
    std::string failedPath_;
    std::string failedWhy_;
    ScreenPresenter presenter_;
};

// Each picture's file and the size its layout fixes, in TextureId order.
struct PictureFile {
    const char* path;
    int width;
    int height;
};
extern const PictureFile pictureFiles[TextureCount];

extern Renderer renderer;
