#pragma once
#include <cstdint>

// The one source of time for the whole game. Tests switch it to manual time
// and step it themselves; the game never reads a clock any other way.
class Clock {
public:
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    static uint32_t tick();
    static void sleep(uint32_t ms);

    // Holds the time at one tick for the length of a frame, so that the frame
    // is a function of its tick alone, as a replay plays it again.
    static void freeze(uint32_t at);
    static void thaw();

    static void useManualTime(uint32_t start);
    static void useSystemTime();
    static bool isManual();
    static void advance(uint32_t ms);
    static void set(uint32_t now);
};

// Tick differences are taken modulo 2^32 and read as signed.
inline int32_t ticksBetween(uint32_t earlier, uint32_t later) { return static_cast<int32_t>(later - earlier); }
