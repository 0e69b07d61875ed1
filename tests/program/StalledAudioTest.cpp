#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "program/ProgramProcess.h"

namespace {

constexpr const char* StallSaid = "stopped mixing";
constexpr size_t SecondOfSound = 44100 * 4;

size_t timesSaid(const std::string& text, const std::string& words)
{
    size_t count = 0;
    for (size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        ++count;
    return count;
}

}  // namespace

// The audio output is a pipe whose reader stops reading, as a sound server
// that hangs would: the audio thread stays blocked writing to it. The game
// says so once and plays on, and a termination signal still ends it at once
// with exit code 0 rather than waiting to flush that output.
TEST(StalledAudio, AnOutputThatTakesNoMoreIsSaidOnceAndDoesNotHoldTheEnd)
{
    const std::string runtime = makeTempFolder("runtime");
    const std::string pipePath = runtime + "/audio.pipe";
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    const int reader = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    ProgramProcess game;
    game.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", pipePath}};
    game.start(buildFolder(), runtime);
    // A second of sound taken once the game runs, then no more.
    size_t taken = 0;
    bool running = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !(running && taken > SecondOfSound)) {
        char buffer[65536];
        const ssize_t n = read(reader, buffer, sizeof buffer);
        taken += n > 0 ? static_cast<size_t>(n) : 0;
        running = running || lockHeldIn(runtime);
        if (n <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(running) << game.errorOutput();
    ASSERT_GT(taken, SecondOfSound) << "the game wrote its sound to the pipe";

    const auto said = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < said && game.errorOutput().find(StallSaid) == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A look later, it has been said just the once, and the game plays on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(timesSaid(game.errorOutput(), StallSaid), 1u) << game.errorOutput();
    EXPECT_FALSE(game.waitForExit(1)) << "ended without being asked";
    EXPECT_TRUE(lockHeldIn(runtime));

    game.terminate();
    const bool ended = game.waitForExit(10000);
    EXPECT_TRUE(ended) << "still running after the signal: waiting for the audio output";
    EXPECT_TRUE(game.exitedNormally) << "signal " << game.signal;
    EXPECT_EQ(game.exitCode, 0);
    EXPECT_FALSE(lockHeldIn(runtime));
    close(reader);
    removeFolder(runtime);
}
