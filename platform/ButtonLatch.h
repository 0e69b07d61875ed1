#pragma once

// A button that acts once per press: a frame that reads it down acts while
// the latch is armed, and a frame that reads it up arms it again.
struct ButtonLatch {
    bool down = false;
    bool armed = true;

    // Takes this frame's reading from `down`; true only in the frame a press acts.
    bool pressedNow()
    {
        if (!down) {
            armed = true;
            return false;
        }
        const bool acts = armed;
        armed = false;
        return acts;
    }

    // A press still held from before is taken as already used.
    void takeHeldAsUsed() { armed = armed && !down; }
};
