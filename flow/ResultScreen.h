#pragma once

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class PlayerRoster;
class StateHash;
struct Seating;

// The outcome banner, the winner's face and the continue/quit menu.
class ResultScreen {
public:
    void init();
    void draw(const PlayerRoster& roster, const Seating& seating);
    void drawOutcome(const PlayerRoster& roster, const Seating& seating);
    void drawMenu();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    bool continueSelected = true;
    SpriteBatch* sprite = nullptr;
    const Texture* texture = nullptr;
};
