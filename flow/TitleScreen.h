#pragma once

#include <cstdint>

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class StateHash;

// The title picture with the cursor of its menu: start, options, quit.
class TitleScreen {
public:
    enum Entry : int32_t { Start, Options, Quit };
    static constexpr int32_t Entries = 3;

    void init();
    void draw();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    int32_t cursor = Start;
    // The title's tune starts with the title's first frame, and plays on
    // under the menus reached from it.
    bool tunePending = true;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
};
