/*
 * Answers tick() from the frozen tick if there is one, else from manual time, else from SDL's
 * timer.
 */
#include "platform/Clock.h"

#include <SDL.h>

namespace {
bool manualTime = false;
uint32_t manualNow = 0;
bool frozen = false;
uint32_t frozenAt = 0;
}  // namespace

uint32_t Clock::tick()
{
    // Manual time can still move while frozen; tick() shows the change only after thaw().
    if (frozen)
        return frozenAt;
    return manualTime ? manualNow : SDL_GetTicks();
}

void Clock::freeze(uint32_t at)
{
    frozen = true;
    frozenAt = at;
}

void Clock::thaw() { frozen = false; }

void Clock::sleep(uint32_t ms)
{
    // Returns at once: under manual time, sleeping is just moving the time on.
    if (manualTime)
        manualNow += ms;
    else
        SDL_Delay(ms);
}

void Clock::useManualTime(uint32_t start)
{
    manualTime = true;
    manualNow = start;
}

void Clock::useSystemTime() { manualTime = false; }
bool Clock::isManual() { return manualTime; }
void Clock::advance(uint32_t ms) { manualNow += ms; }
void Clock::set(uint32_t now) { manualNow = now; }
