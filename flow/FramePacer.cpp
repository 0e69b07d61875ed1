/*
 * Holds a frame back until the minimum gap since the last one has passed.
 */
#include "flow/FramePacer.h"

#include "platform/Clock.h"

void FramePacer::paceFrame()
{
    if (!started_) {
        lastFrame_ = Clock::tick();
        started_ = true;
    }
    for (;;) {
        const uint32_t now = Clock::tick();
        // Unsigned subtraction keeps the gap right when the tick counter wraps to zero.
        const uint32_t elapsed = now - lastFrame_;
        if (elapsed >= MinimumFrameMs) {
            lastFrame_ = now;
            return;
        }
        const uint32_t left = MinimumFrameMs - elapsed;
        if (left > 1)
            Clock::sleep(left - 1);
        else
            Clock::relax();
    }
}
