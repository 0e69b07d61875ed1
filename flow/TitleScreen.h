#pragma once

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

// The title picture with its start/quit menu cursor.
class TitleScreen {
public:
    void init();
    void draw();

    bool startSelected = true;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
};

extern TitleScreen titleScreen;
