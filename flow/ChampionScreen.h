#pragma once
#include <cstdint>

#include "flow/MenuInput.h"

class SpriteBatch;
class StateHash;

// The end of a championship: the champion's face and wins, until a person
// presses a button or the screen has stood long enough; then the title.
class ChampionScreen {
public:
    static constexpr int32_t ShownMs = 10000;

    void crown(int32_t playerIndex, int32_t wins, uint32_t now);
    // True once it is time for the title.
    bool update(const MenuPresses& presses, uint32_t now) const;
    void draw(SpriteBatch& batch) const;
    int32_t champion() const { return champion_; }
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

private:
    int32_t champion_ = 0;
    int32_t wins_ = 0;
    uint32_t since_ = 0;
};
