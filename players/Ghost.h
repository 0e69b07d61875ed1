#pragma once
#include <cstdint>

#include "players/Player.h"

class StateHash;

// What an eliminated player becomes: he roams the field until he vanishes.
class Ghost : public Player {
public:
    Ghost(int32_t playerId, double startX, double startY);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // One frame; he walks only while `playing`.
    void update(bool playing);
    void move();
    bool canPass(int32_t dc, int32_t dr) const;
    void animateVanish();
    void draw();

    bool vanishSoundPending = true;
};
