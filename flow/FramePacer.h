#pragma once
#include <cstdint>

// Keeps frames at least 8 ms apart (at most 125 a second). It sleeps the
// gap out in one go, so a waiting frame costs next to no processor time.
class FramePacer {
public:
    static constexpr uint32_t MinimumFrameMs = 8;

    void paceFrame();

private:
    uint32_t lastFrame_ = 0;
    bool started_ = false;
};
