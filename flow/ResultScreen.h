#pragma once

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

// The outcome banner, the winner's face and the continue/quit menu.
class ResultScreen {
public:
    void init();
    void draw();
    void drawOutcome();
    void drawMenu();

    bool continueSelected = true;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
};

extern ResultScreen resultScreen;
