#pragma once
#include <cstdint>
#include <vector>

#include "sounds/Patch.h"

// Renders a patch to 16-bit mono samples: the voices are mixed, the DC is
// removed, both ends are faded and the peak is scaled to the patch's level.
class EffectSynth {
public:
    static std::vector<int16_t> render(const Patch& patch);

private:
    static void addVoice(const Patch& patch, const Voice& voice, std::vector<double>& mix);
};
