#pragma once
#include <functional>

// The one mixer device shared by the music and the sound effects: opened by
// whichever starts first, closed when the last lets go.
class AudioDevice {
public:
    // How long a call that takes the mixer's lock may keep the game waiting.
    static constexpr int LockWaitMs = 2000;
    // An audio thread that mixes nothing for this long, while the device is
    // open, has stopped for good: it is said once on standard error, and
    // the game goes on without sound.
    static constexpr int StallMs = 5000;
    static constexpr int LookEveryMs = 250;

    static bool open();
    static void close();
    static bool isOpen();

    // Runs a mixer call that takes the audio thread's lock. The decoders
    // run under that lock, so a tune one cannot get out of would hold the
    // game for good: the call runs on a helper thread and the game waits for
    // it at most LockWaitMs. False when it did not finish in time, or did not
    // run because an earlier one still has not.
    static bool underLock(std::function<void()> call);
    // True while a call is still held up by the audio thread, and for good
    // once it stopped mixing; the mixer must then not be closed, since
    // closing waits for that thread.
    static bool stuck();
};
