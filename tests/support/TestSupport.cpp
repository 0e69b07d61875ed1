/*
 * Prepares the process for tests: dummy SDL drivers set during static initialisation, one shared
 * input script, and pictures that are loaded once and then reused.
 */
#include "support/TestSupport.h"

#include "platform/Clock.h"
#include "platform/Renderer.h"

#include <cstdlib>
#include <string>

namespace {
// Tests never open a real window or audio device unless they ask for one.
const bool quietDevices = [] {
    // The final 0 keeps a value already in the environment, so a run can still choose a real
    // driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace

namespace testing_support {

namespace {
InputScript script;
bool picturesLoaded = false;
}  // namespace

void useManualClock(uint32_t start) { Clock::useManualTime(start); }

InputScript& scriptInput()
{
    script = InputScript{};
    InputDevices::useScript(&script);
    return script;
}

void stopScriptingInput() { InputDevices::useScript(nullptr); }

bool loadGeneratedPictures()
{
    // Only success is remembered, so a failed load is tried again.
    if (!picturesLoaded)
        picturesLoaded = renderer.loadTextures();
    return picturesLoaded;
}

bool fullRun()
{
    const char* full = std::getenv("BLASTPIT_FULL_RUN");
    return full != nullptr && std::string(full) == "1";
}

}  // namespace testing_support
