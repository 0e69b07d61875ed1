#pragma once
#include <string>

#include "app/LaunchOptions.h"

// The command line read into launch options, or the text to print and the
// exit code when the program is to end at once (--help, --version, errors).
struct CommandLine {
    LaunchOptions launch;
    bool runGame = true;
    int exitCode = 0;
    std::string output;  // for standard output
    std::string error;   // one line for standard error

    static CommandLine parse(int argc, const char* const* argv);
};
