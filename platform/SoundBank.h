#pragma once
#include <array>

#include "platform/SoundEffectId.h"

struct Mix_Chunk;

// The sixteen effects, each on its own mixer channel so that playing one
// again cuts off its previous playing while different effects overlap.
class SoundBank {
public:
    ~SoundBank();

    bool init();
    void play(SoundEffectId id);
    void stopAll();
    void release();

private:
    std::array<Mix_Chunk*, SoundEffectCount> chunks_{};
    bool audioOpen_ = false;
};

extern SoundBank soundBank;
