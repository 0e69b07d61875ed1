#pragma once
#include <array>
#include <cstdint>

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

    // Opens the presentation on the window, then loads the sixteen pictures.
    bool init(GameWindow& window, bool windowed);
    // Loads the sixteen pictures in TextureId order; stops at the first failure.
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
    const Texture& texture(TextureId id) const { return textures_[static_cast<size_t>(id)]; }
    void setTexture(TextureId id, Texture texture)
    {
        texture.noteAlphaLevels();
        textures_[static_cast<size_t>(id)] = std::move(texture);
    }

    bool deviceLost = false;
    // Lets tests make the next beginFrame fail, as a scene that cannot begin.
    bool failNextBegin = false;
    // Frames composed but not shown: those a session plays again to catch up.
    bool skipPresent = false;

private:
    SpriteBatch sprite_;
    std::array<Texture, TextureCount> textures_;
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
