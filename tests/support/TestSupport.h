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

}  // namespace testing_support
