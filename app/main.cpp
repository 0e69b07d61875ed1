#include <cstdio>
#include <cstdlib>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/AudioDevice.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundBank.h"

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.runGame) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return line.exitCode;
    }
    const int code = runProgram(line.launch);
    // The sound goes first and within the mixer's bound, so that the end
    // never waits for the audio output.
    soundBank.release();
    musicPlayer.shutdown();
    // An audio thread that is stuck, in a tune or in an output that takes
    // no more, cannot be joined, and its output's buffer cannot be flushed:
    // only our own streams are, and the process ends around the rest.
    if (AudioDevice::stuck()) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(code);
    }
    return code;
}
