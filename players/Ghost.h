#pragma once
#include <cstdint>

#include "players/Player.h"

class FrameSounds;
class StateHash;
struct PlayerSurroundings;

// What an eliminated player becomes: he roams the field until he vanishes.
class Ghost : public Player {
public:
    Ghost(int32_t playerId, double startX, double startY);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // One frame; he walks only while `playing`.
    void update(const PlayerSurroundings& around, bool playing);
    void move(const PlayerSurroundings& around);
    // Caught in the cell he shares with his player: he vanishes.
    void startVanishing() { dying = true; }
    void animateVanish(FrameSounds& sounds);
    void draw();

    bool vanishSoundPending = true;
};
