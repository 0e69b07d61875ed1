/*
 * Checks how a list of arguments becomes a CommandLine value: whether the game is to run, with
 * which launch options, or with what text and exit code it ends instead. The tests go through the
 * parse helper, which supplies the program name, and then read the fields of the result. No game
 * is started here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Takes the list by value, so inserting the program name changes only this copy. Unlike main's
// argv, the array has no closing null pointer, so a parser has to go by the count.
CommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "blastpit");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

struct RunCase {
    std::vector<const char*> args;
    bool skipDialog;
    bool windowed;
};

TEST(CommandLineTest, ScreenModeOptionsSkipTheDialogAndTheLastOneCounts)
{
    // The two rows with both options differ only in order, which shows that the later one sets the
    // mode.
    const RunCase cases[] = {
        {{}, false, false},
        {{"--window"}, true, true},
        {{"--fullscreen"}, true, false},
        {{"--window", "--fullscreen"}, true, false},
        {{"--fullscreen", "--window"}, true, true},
    };
    for (const RunCase& c : cases) {
        const CommandLine line = parse(c.args);
        // back() on an empty list is undefined, so the row without arguments gets a label of its
        // own.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_TRUE(line.runGame);
        EXPECT_EQ(line.launch.skipDialog, c.skipDialog);
        EXPECT_EQ(line.launch.windowedMode, c.windowed);
        EXPECT_TRUE(line.output.empty() && line.error.empty());
    }
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWithSuccess)
{
    const CommandLine help = parse({"--window", "--help"});
    EXPECT_FALSE(help.runGame);
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 on a match,
    // npos otherwise.
    EXPECT_EQ(help.output.rfind("Usage: blastpit", 0), 0u);
    for (const char* option : {"--window", "--fullscreen", "--help", "--version"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_TRUE(help.error.empty());

    const CommandLine version = parse({"--version"});
    EXPECT_FALSE(version.runGame);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("blastpit ", 0), 0u);
    EXPECT_NE(version.output.find('.'), std::string::npos) << version.output;
    EXPECT_EQ(version.output.back(), '\n');
}

TEST(CommandLineTest, AnythingUnknownIsOneLineOnStandardErrorAndExitCodeTwo)
{
    // An unknown argument beats --help in either order. An empty argument, --verify without a
    // replay and --replay without a file are refused too.
    const std::vector<std::vector<const char*>> cases = {
        {"--windowed"},        {"-w"}, {"window"},   {"--window=yes"}, {"--help", "--bogus"},
        {"--bogus", "--help"}, {""},   {"--verify"}, {"--replay"},     {"--verify=yes", "--replay", "f"},
    };
    for (const auto& args : cases) {
        const CommandLine line = parse(args);
        SCOPED_TRACE(args.back());
        EXPECT_FALSE(line.runGame);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_TRUE(line.output.empty());
        // Must stop here on empty text: find would give npos, and size() - 1 would wrap to that
        // same value, so the next check would pass.
        ASSERT_FALSE(line.error.empty());
        EXPECT_EQ(line.error.find('\n'), line.error.size() - 1);
        EXPECT_EQ(line.error.rfind("blastpit: ", 0), 0u);
    }
}

TEST(CommandLineTest, AReplayPlaysInAWindowOrIsVerified)
{
    // The file name may follow as its own argument or, as below, after an equals sign.
    const CommandLine window = parse({"--replay", "session.replay"});
    EXPECT_TRUE(window.runGame);
    EXPECT_EQ(window.launch.replayFile, "session.replay");
    EXPECT_FALSE(window.launch.verifyReplay);
    EXPECT_TRUE(window.launch.skipDialog && window.launch.windowedMode) << "no dialog asks for the recorded players";

    const CommandLine verify = parse({"--verify", "--replay=session.replay"});
    EXPECT_TRUE(verify.runGame);
    EXPECT_EQ(verify.launch.replayFile, "session.replay");
    EXPECT_TRUE(verify.launch.verifyReplay);
}

TEST(CommandLineTest, CpuTakesACountOfComputerPlayersFromZeroToThree)
{
    struct CpuCase {
        std::vector<const char*> args;
        int computers;
        bool skipDialog;
    };
    // --cpu alone leaves the dialog on; only the rows with a screen mode skip it.
    const CpuCase cases[] = {
        {{}, 0, false},
        {{"--cpu", "3"}, 3, false},
        {{"--cpu=1"}, 1, false},
        {{"--cpu", "2", "--window"}, 2, true},
        {{"--fullscreen", "--cpu", "0"}, 0, true},
    };
    for (const CpuCase& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_TRUE(line.runGame);
        EXPECT_EQ(line.launch.computerPlayers, c.computers);
        EXPECT_EQ(line.launch.skipDialog, c.skipDialog);
    }
    // "12" catches a parser that reads just one digit, and "--cpu=" followed by "1" one that takes
    // an empty value from the next argument.
    for (const std::vector<const char*>& wrong : std::vector<std::vector<const char*>>{
             {"--cpu", "4"}, {"--cpu", "-1"}, {"--cpu", "x"}, {"--cpu", "12"}, {"--cpu=", "1"}, {"--cpu"}}) {
        const CommandLine line = parse(wrong);
        SCOPED_TRACE(wrong.back());
        EXPECT_FALSE(line.runGame);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_EQ(line.error.rfind("blastpit: ", 0), 0u);
    }
}

}  // namespace
