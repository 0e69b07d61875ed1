#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

// Runs build/blastpit as a child process with no display and silent audio,
// in a folder of the test's choosing, with its own lock folder. The child
// never outlives its test: it is stopped when this goes out of scope (a
// failed assertion included) and killed by the kernel if the test program
// itself dies.
struct ProgramProcess {
    ProgramProcess() = default;
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;
    ~ProgramProcess() { stop(); }

    pid_t pid = -1;
    std::string stderrPath;
    // Set in the child after the defaults, which they may override.
    std::vector<std::pair<std::string, std::string>> environment;
    // Given to the program on its command line.
    std::vector<std::string> arguments;

    // errorFile defaults to stderr.txt in runtimeDir. With keepDisplay the
    // child keeps the test's display, so its dialogs are shown.
    void start(const std::string& workingDir, const std::string& runtimeDir, const std::string& errorFile = "",
               bool keepDisplay = false);
    // Waits up to timeoutMs; returns false if the child is still running.
    bool waitForExit(int timeoutMs);
    void terminate();
    void sendSignal(int number);
    // Terminates, and kills the child if it has not ended after a grace.
    void stop();
    bool exitedNormally = false;
    int exitCode = -1;
    int signal = 0;
    long peakMemoryKb = 0;  // the child's largest resident size
    long elapsedMs = 0;     // from start to its end
    long cpuMs = 0;         // user and system time the child used
    std::chrono::steady_clock::time_point startedAt;
    std::string errorOutput() const;
};

std::string buildFolder();
std::string makeTempFolder(const std::string& tag);
// Copies the generated data (img/, bgm/, se/, resources/) into folder.
void copyGameData(const std::string& folder);
void removeFolder(const std::string& folder);
// True while another process holds the game's single-instance lock there.
bool lockHeldIn(const std::string& runtimeDir);
