#pragma once
#include <array>
#include <cstdint>

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

// The opening animation and match number shown before every match.
class StageIntro {
public:
    void update();
    void begin();
    void drawOpening();
    void drawMatchNumber();

    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
    SourceRect srcRect{};
    uint32_t now = 0;
    uint32_t start = 0;
    int32_t unitMs = 120;
    bool needsBegin = true;
    std::array<bool, 9> frameSoundPending{};
    bool numberSoundPending = false;
};

extern StageIntro stageIntro;
