#include <cstdio>

#include "app/CommandLine.h"
#include "app/Program.h"

int main(int argc, char** argv)
{
    const CommandLine line = CommandLine::parse(argc, argv);
    if (!line.runGame) {
        std::fputs(line.output.c_str(), stdout);
        std::fputs(line.error.c_str(), stderr);
        return line.exitCode;
    }
    return runProgram(line.launch);
}
