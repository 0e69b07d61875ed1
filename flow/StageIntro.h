#pragma once
#include <array>
#include <cstdint>

#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class Arena;
class FrameSounds;
class MatchCount;
class StateHash;

// The opening animation and match number shown before every match.
class StageIntro {
public:
    // True once the intro is over.
    bool update(const Arena& arena, const MatchCount& count, FrameSounds& sounds);
    void begin(const Arena& arena, FrameSounds& sounds);
    void drawOpening(FrameSounds& sounds);
    // The match number, and under it the stage it is played on.
    void drawMatchNumber(const MatchCount& count, int32_t stage, FrameSounds& sounds);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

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
