#pragma once
#include <cstdint>

#include "core/CpuLevel.h"
#include "core/Seating.h"

// The title's demo: after a while with nobody touching anything, four
// computer players play a match on their own, until anybody presses
// anything. The people's seats and strength wait meanwhile.
struct TitleDemo {
    static constexpr int32_t QuietMs = 30000;
    // How long the demo's result stays before the title comes back.
    static constexpr int32_t ResultMs = 3000;
    static constexpr CpuLevel Level = CpuLevel::Normal;

    bool running = false;
    // The title has been quiet since then (once it has been seen).
    bool timing = false;
    uint32_t quietSince = 0;
    bool resultSeen = false;
    uint32_t resultSince = 0;
    Seating seating;
    CpuLevel level = CpuLevel::Normal;
};
