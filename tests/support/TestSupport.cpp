#include "support/TestSupport.h"

#include "app/ProgramObjects.h"
#include "platform/Clock.h"

namespace testing_support {

namespace {
InputScript script;
bool picturesLoaded = false;
}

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
    if (!picturesLoaded)
        picturesLoaded = renderer.loadTextures();
    return picturesLoaded;
}

}  // namespace testing_support
