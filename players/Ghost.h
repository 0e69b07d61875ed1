#pragma once
#include <cstdint>

#include "players/Player.h"

// What an eliminated player becomes: he roams the field until he vanishes.
class Ghost : public Player {
public:
    Ghost(int32_t playerId, double startX, double startY);

    // One frame; he walks only while `playing`.
    void update(bool playing);
    void move();
    bool canPass(int32_t dc, int32_t dr) const;
    void animateVanish();
    void draw();

    bool vanishSoundPending = true;
};
