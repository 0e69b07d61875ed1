#pragma once
#include <array>
#include <cstdint>

#include "core/CpuLevel.h"
#include "platform/KeyCodes.h"

// What the players choose on the options screen, remembered between runs.
struct GameOptions {
    static constexpr int32_t MaxVolume = 10;
    // Wins that take the championship; Endless plays on for ever.
    static constexpr int32_t Endless = 0;
    static constexpr int32_t MostWinsNeeded = 9;

    int32_t musicVolume = 8;    // 0..MaxVolume
    int32_t effectsVolume = 8;  // 0..MaxVolume
    int32_t winsNeeded = Endless;
    bool fullScreen = true;
    CpuLevel cpuLevel = CpuLevel::Normal;
    // By key set - 1.
    std::array<KeySet, 2> keys{keySets[0], keySets[1]};

    bool operator==(const GameOptions&) const = default;
};
