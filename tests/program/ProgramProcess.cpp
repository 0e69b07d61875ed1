/*
 * Launches the game as a child process in a temporary folder and follows it to its end. start
 * forks and execs it with stderr going to a file, which errorOutput reads back. waitForExit polls
 * for the end and, once the child is reaped, records how it ended and sets pid to -1. Signals and
 * stop act only while pid is positive, so they do nothing before a start or after a reaped exit.
 */
#include "program/ProgramProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

std::string buildFolder() { return fs::current_path().string(); }

std::string makeTempFolder(const std::string& tag)
{
    std::string pattern = (fs::temp_directory_path() / ("blastpit-" + tag + "-XXXXXX")).string();
    // mkdtemp writes the unique suffix over the six X's in place, so it needs a writable string.
    // On failure the result is empty, which removeFolder ignores.
    char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::string(made) : std::string();
}

void copyGameData(const std::string& folder)
{
    for (const char* sub : {"img", "bgm", "se", "resources"}) {
        const fs::path from = fs::path(buildFolder()) / sub;
        if (fs::exists(from))
            fs::copy(from, fs::path(folder) / sub, fs::copy_options::recursive);
    }
}

void removeFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty())
        fs::remove_all(folder, ignored);
}

bool lockHeldIn(const std::string& runtimeDir)
{
    const std::string path = runtimeDir + "/blastpit-Primary.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // flock conflicts between separate opens of one file, so failing to get the lock without
    // waiting is read as held. A lock obtained here is given back at once, or the probe itself
    // would keep the game out.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held)
        flock(fd, LOCK_UN);
    close(fd);
    return held;
}

void ProgramProcess::start(const std::string& workingDir, const std::string& runtimeDir, const std::string& errorFile,
                           bool keepDisplay)
{
    startedAt = std::chrono::steady_clock::now();
    const std::string program = buildFolder() + "/blastpit";
    stderrPath = errorFile.empty() ? runtimeDir + "/stderr.txt" : errorFile;
    // Taken before the fork: if the parent dies before the child's prctl call, no death signal
    // comes, but getppid then differs from this value.
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // Dies with the test program, even one killed by a timeout.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        if (chdir(workingDir.c_str()) != 0)
            _exit(127);
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0)
            dup2(err, 2);
        if (!keepDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        // Its replays and settings too stay in its own folder.
        setenv("XDG_DATA_HOME", runtimeDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", runtimeDir.c_str(), 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        // execv wants writable pointers and a closing null. The strings stay alive in the child's
        // own copy of memory until the exec replaces it.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

bool ProgramProcess::waitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        struct rusage usage {};
        // wait4 rather than waitpid, because it also gives the resource use of this one child.
        // WNOHANG keeps the loop in charge of the deadline.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            peakMemoryKb = usage.ru_maxrss;
            // Seconds and microseconds are added apart: 1.25 s of user and 0.5 s of system time
            // give 1000 + 750000 / 1000 = 1750.
            cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
            elapsedMs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt)
                    .count());
            exitedNormally = WIFEXITED(status);
            exitCode = exitedNormally ? WEXITSTATUS(status) : -1;
            signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void ProgramProcess::terminate() { sendSignal(SIGTERM); }

void ProgramProcess::sendSignal(int number)
{
    // kill with -1 would signal every process this user may signal, so the guard matters once the
    // child is reaped.
    if (pid > 0)
        kill(pid, number);
}

void ProgramProcess::stop()
{
    if (pid <= 0)
        return;
    terminate();
    if (waitForExit(5000))
        return;
    // SIGKILL cannot be caught and ends even a child held by SIGSTOP, so the blocking wait that
    // follows can go without a time limit.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

std::string ProgramProcess::errorOutput() const
{
    std::ifstream in(stderrPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
