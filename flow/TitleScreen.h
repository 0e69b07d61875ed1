#pragma once

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class StateHash;

// The title picture with its start/quit menu cursor.
class TitleScreen {
public:
    void init();
    void draw();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    bool startSelected = true;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
};
