#pragma once
#include <cstdint>

#include "platform/InputDevices.h"

// Shared set-up for tests that drive the game: manual time, a fixed seed,
// scripted devices, recorded audio, and the generated pictures.
namespace testing_support {

constexpr uint32_t StartTick = 1000000;

void useManualClock(uint32_t start = StartTick);
// Installs a fresh script for the devices and returns it.
InputScript& scriptInput();
void stopScriptingInput();
// Loads the pictures that the build generated into img/ (tests run in the build folder).
bool loadGeneratedPictures();
// The full run (./test.sh) installs every prerequisite: there a test that
// would be skipped for want of one is a failure.
bool fullRun();

}  // namespace testing_support

// Skips the test for want of a prerequisite (a display, a tool); in the full
// run, where every prerequisite is installed, fails it instead.
#define SKIP_FOR_WANT_OF(reason)                                                                                       \
    do {                                                                                                               \
        if (testing_support::fullRun())                                                                                \
            GTEST_FAIL() << (reason) << ", which the full run provides";                                               \
        else                                                                                                           \
            GTEST_SKIP() << (reason);                                                                                  \
    } while (false)
