#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/AudioDevice.h"

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.runGame) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return line.exitCode;
    }
    const int code = runProgram(line.launch);
    // An audio thread stuck in a tune cannot be joined; end without waiting for it.
    if (AudioDevice::stuck()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
