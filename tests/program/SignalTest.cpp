/*
 * Checks that SIGTERM, SIGINT and SIGHUP each end the game in an orderly way in three situations:
 * in the game loop, in the start-up dialog and in the already-running message. Each test starts a
 * copy in a fresh runtime folder, waits until the lock or a window shows how far it has come, then
 * sends the signal and checks the exit code. The two tests that need a window are skipped without
 * a display and xdotool.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "program/ProgramProcess.h"
#include "support/TestSupport.h"

namespace {

// Looked for only to make sure it is absent from stderr when the message box has shown it.
constexpr const char* AlreadyRunning = "アプリケーションは既に起動しています。二重起動しないで下さい。";

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0' && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// True once the process shows a window on the display.
bool waitForWindowOf(pid_t pid, int timeoutMs)
{
    // Bounded: a busy display must not hold the test.
    const std::string command = "timeout 5 xdotool search --onlyvisible --pid " + std::to_string(pid) +
                                " >/dev/null 2>&1";
    // The deadline is looked at only between searches, so a search that hangs can carry the wait
    // about five seconds past timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::system(command.c_str()) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A loaded machine can take many seconds to start a copy.
void waitForLock(const std::string& runtime)
{
    // Returns in the same way whether the lock was seen or time ran out, so callers ask lockHeldIn
    // again before going on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!lockHeldIn(runtime) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// A copy left running would hold the test's output open until its time-out.
void endForGood(ProgramProcess& game)
{
    game.sendSignal(SIGKILL);
    game.waitForExit(5000);
}

struct Ending {
    const char* name;
    int signal;
};

// GoogleTest finds this through the argument's namespace and prints the name in its messages
// instead of the raw bytes.
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndedBySignal : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override { runtime_ = makeTempFolder("runtime"); }
    // Runs after the test body, whose local ProgramProcess objects have by then stopped their
    // children, so no copy is still using the folder.
    void TearDown() override { removeFolder(runtime_); }

    // The signal ends the copy cleanly, with exit code 0, or 1 when its
    // start-up had already failed. The wait is long enough for a busy
    // machine; without the fix the copy never ends.
    void expectEndsOn(ProgramProcess& game, int signal, int exitCode = 0)
    {
        game.sendSignal(signal);
        const bool ended = game.waitForExit(15000);
        // Killing a copy that hangs also fails the exitedNormally check below, which then reports
        // signal 9; the first check tells the two cases apart.
        if (!ended)
            endForGood(game);
        EXPECT_TRUE(ended) << "still running after the signal\n" << game.errorOutput();
        EXPECT_TRUE(game.exitedNormally) << "killed by signal " << game.signal;
        EXPECT_EQ(game.exitCode, exitCode);
    }
    std::string runtime_;
};

}  // namespace

TEST_P(EndedBySignal, InTheGameLoop)
{
    ProgramProcess game;
    game.start(buildFolder(), runtime_);
    waitForLock(runtime_);
    if (!lockHeldIn(runtime_)) {
        endForGood(game);
        FAIL() << game.errorOutput();
    }
    // The lock shows only that the copy has got as far as taking it; the pause gives it time to
    // reach the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expectEndsOn(game, GetParam().signal);
}

TEST_P(EndedBySignal, WhileTheStartUpDialogIsShown)
{
    if (!hasDisplay())
        SKIP_FOR_WANT_OF("needs a display and xdotool");
    ProgramProcess game;
    game.start(buildFolder(), runtime_, "", true);
    if (!waitForWindowOf(game.pid, 30000)) {
        endForGood(game);
        FAIL() << "the dialog never showed\n" << game.errorOutput();
    }
    expectEndsOn(game, GetParam().signal);
}

TEST_P(EndedBySignal, WhileTheAlreadyRunningMessageIsShown)
{
    if (!hasDisplay())
        SKIP_FOR_WANT_OF("needs a display and xdotool");
    ProgramProcess first;
    first.start(buildFolder(), runtime_);
    waitForLock(runtime_);
    if (!lockHeldIn(runtime_)) {
        endForGood(first);
        FAIL() << first.errorOutput();
    }
    ProgramProcess second;
    // The same runtime folder makes the second copy meet the first one's lock. Its stderr needs
    // another file, since start empties the default one, which the first copy is writing to.
    second.start(buildFolder(), runtime_, runtime_ + "/second-stderr.txt", true);
    if (!waitForWindowOf(second.pid, 30000)) {
        endForGood(second);
        endForGood(first);
        FAIL() << "the message box never showed\n" << second.errorOutput();
    }
    // The copy had already been refused its start, so the signal closes the box but the exit code
    // stays 1.
    expectEndsOn(second, GetParam().signal, 1);
    EXPECT_NE(second.errorOutput().find("already running"), std::string::npos) << second.errorOutput();
    EXPECT_EQ(second.errorOutput().find(AlreadyRunning), std::string::npos) << "the text was shown in the box";
    first.terminate();
    EXPECT_TRUE(first.waitForExit(15000));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EachEnding, EndedBySignal,
                         ::testing::Values(Ending{"Terminate", SIGTERM}, Ending{"Interrupt", SIGINT},
                                           Ending{"HangUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<Ending>& param) { return std::string(param.param.name); });
