#include "flow/FramePacer.h"

#include "platform/Clock.h"

void FramePacer::paceFrame()
{
    // The first frame has none before it to be kept apart from.
    if (!started_) {
        lastFrame_ = Clock::tick();
        started_ = true;
        return;
    }
    for (;;) {
        const uint32_t now = Clock::tick();
        const uint32_t elapsed = now - lastFrame_;
        if (elapsed >= MinimumFrameMs) {
            lastFrame_ = now;
            return;
        }
        // One sleep for the whole gap: a wait that ends a little late costs
        // a fraction of a millisecond, each wake to look again costs the
        // processor.
        Clock::sleep(MinimumFrameMs - elapsed);
    }
}
