/*
 * Turns lists of command-line words into a parsed result and checks its fields. Each test builds
 * the words, passes them through the local parse helper and reads the CommandLine that comes back,
 * so the tests share no state and can run in any order. The expected results fall into three
 * kinds: a run with launch options filled in, text to print with exit code 0, or one error line
 * with exit code 2. Most of the tests walk a table of rows, so a new option or rule usually means
 * a new row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// Takes the list by value, because the program name is inserted into it and the tables' rows are
// const. With that name in front, {"--window"} becomes a count of 2 with the option at index 1, as
// main would receive it. No null follows the last pointer, so the count alone marks the end.
CommandLine parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "blastpit");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

struct RunCase {
    std::vector<const char*> args;
    bool skipDialog;
    bool windowed;
    // Defaults to false so that rows without --dialog can leave it out. It is not the opposite of
    // skipDialog: --window with --dialog expects both to be true.
    bool showDialog = false;
};

TEST(CommandLineTest, ScreenModeOptionsSkipTheDialogAndTheLastOneCounts)
{
    const RunCase cases[] = {
        {{}, false, false},
        {{"--window"}, true, true},
        {{"--fullscreen"}, true, false},
        {{"--window", "--fullscreen"}, true, false},
        {{"--fullscreen", "--window"}, true, true},
        // The dialog shown all the same, with the mode marked.
        {{"--dialog"}, false, false, true},
        {{"--window", "--dialog"}, true, true, true},
        {{"--dialog", "--fullscreen"}, true, false, true},
    };
    for (const RunCase& c : cases) {
        const CommandLine line = parse(c.args);
        // back() on an empty vector is undefined, so the row without arguments needs its own
        // label.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        EXPECT_TRUE(line.runGame);
        EXPECT_EQ(line.launch.skipDialog, c.skipDialog);
        EXPECT_EQ(line.launch.windowedMode, c.windowed);
        EXPECT_EQ(line.launch.showDialog, c.showDialog);
        EXPECT_TRUE(line.output.empty() && line.error.empty());
    }
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWithSuccess)
{
    // A valid option before --help must not start the game: help wins over --window.
    const CommandLine help = parse({"--window", "--help"});
    EXPECT_FALSE(help.runGame);
    EXPECT_EQ(help.exitCode, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the same form is used for the version and error texts.
    EXPECT_EQ(help.output.rfind("Usage: blastpit", 0), 0u);
    for (const char* option : {"--window", "--fullscreen", "--dialog", "--help", "--version"})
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
    // An unknown word is refused whether it stands before or after --help. Other rows hold known
    // options in a bad setting: --port without --host, --join without an address, --verify without
    // a replay, or a value given to a plain switch. Port 65536 is one more than 16 bits can hold.
    // Every row needs at least one word, since the trace below calls back() unguarded.
    const std::vector<std::vector<const char*>> cases = {
        {"--windowed"},
        {"-w"},
        {"window"},
        {"--window=yes"},
        {"--help", "--bogus"},
        {"--bogus", "--help"},
        {""},
        {"--verify"},
        {"--replay"},
        {"--verify=yes", "--replay", "f"},
        {"--port", "7000"},
        {"--host", "--port", "0"},
        {"--host", "--port", "65536"},
        {"--host", "--port", "x"},
        {"--join"},
        {"--join", "h", "--port", "7000"},
        {"--players", "2"},
        {"--host", "--players", "5"},
        {"--host", "--replay", "f"},
        {"--join", "h", "--cpu-for-leavers"},
        {"--dialog=yes"},
        {"--dialog", "--replay", "f"},
        {"--join", "h", "--dialog"},
    };
    for (const auto& args : cases) {
        const CommandLine line = parse(args);
        SCOPED_TRACE(args.back());
        EXPECT_FALSE(line.runGame);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_TRUE(line.output.empty());
        // Must stop the test here: on an empty string, find gives npos and size() - 1 wraps round
        // to the same value, so the next check would pass.
        ASSERT_FALSE(line.error.empty());
        // The first newline has to be the last character, which proves there is exactly one line.
        // "a\nb\n" would give 1 against 3 and fail.
        EXPECT_EQ(line.error.find('\n'), line.error.size() - 1);
        EXPECT_EQ(line.error.rfind("blastpit: ", 0), 0u);
    }
}

TEST(CommandLineTest, AReplayPlaysInAWindowOrIsVerified)
{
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

TEST(CommandLineTest, CpuTakesACountOfComputerPlayersFromZeroToFourAndCpuLevelAStrength)
{
    struct CpuCase {
        std::vector<const char*> args;
        int computers;
        bool skipDialog;
        std::optional<CpuLevel> level;
    };
    // Without --cpu the count stays at the remembered setting, while --cpu 0 expects a real zero.
    // Neither --cpu nor --cpu-level skips the dialog; only the screen mode does. A repeated
    // --cpu-level takes the last value.
    const CpuCase cases[] = {
        {{}, LaunchOptions::RememberedComputerPlayers, false, std::nullopt},
        {{"--cpu", "3"}, 3, false, std::nullopt},
        {{"--cpu=1"}, 1, false, std::nullopt},
        {{"--cpu", "2", "--window"}, 2, true, std::nullopt},
        {{"--fullscreen", "--cpu", "0"}, 0, true, std::nullopt},
        {{"--cpu", "4", "--window"}, 4, true, std::nullopt},
        {{"--cpu-level", "easy"}, LaunchOptions::RememberedComputerPlayers, false, CpuLevel::Easy},
        {{"--cpu-level=hard", "--cpu", "1"}, 1, false, CpuLevel::Hard},
        {{"--cpu-level", "hard", "--cpu-level", "normal"},
         LaunchOptions::RememberedComputerPlayers,
         false,
         CpuLevel::Normal},
    };
    for (const CpuCase& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        EXPECT_TRUE(line.runGame);
        EXPECT_EQ(line.launch.computerPlayers, c.computers);
        EXPECT_EQ(line.launch.skipDialog, c.skipDialog);
        EXPECT_EQ(line.launch.cpuLevel, c.level);
    }
    // "12" catches a parser that reads one digit and ignores the rest, and "--cpu=" followed by
    // "1" shows that an empty value is not filled from the next word. Level names are
    // case-sensitive, so "Hard" is refused.
    for (const std::vector<const char*>& wrong : std::vector<std::vector<const char*>>{{"--cpu", "5"},
                                                                                       {"--cpu", "-1"},
                                                                                       {"--cpu", "x"},
                                                                                       {"--cpu", "12"},
                                                                                       {"--cpu=", "1"},
                                                                                       {"--cpu"},
                                                                                       {"--cpu-level", "Hard"},
                                                                                       {"--cpu-level", "expert"},
                                                                                       {"--cpu-level="},
                                                                                       {"--cpu-level"}}) {
        const CommandLine line = parse(wrong);
        SCOPED_TRACE(wrong.back());
        EXPECT_FALSE(line.runGame);
        EXPECT_EQ(line.exitCode, 2);
        EXPECT_EQ(line.error.rfind("blastpit: ", 0), 0u);
    }
}

// Hosting or joining skips the dialog for a window unless a screen mode is given.
TEST(CommandLineTest, HostAndJoinTakeAPortAnAddressAndThePeopleHere)
{
    struct Case {
        std::vector<const char*> args;
        LaunchOptions::Online online;
        uint16_t port;
        const char* address;
        int players;
        bool windowed;
    };
    // Rows without --port expect 7777, and rows without --players expect 0. A port written inside
    // the --join address stays part of that text: the address is kept whole and the port field
    // remains 7777.
    const Case cases[] = {
        {{"--host"}, LaunchOptions::Online::Host, 7777, "", 0, true},
        {{"--host", "--port", "9000", "--players", "2"}, LaunchOptions::Online::Host, 9000, "", 2, true},
        {{"--fullscreen", "--host", "--cpu-for-leavers"}, LaunchOptions::Online::Host, 7777, "", 0, false},
        {{"--join", "kitchen"}, LaunchOptions::Online::Join, 7777, "kitchen", 0, true},
        {{"--join=10.0.0.2:9000", "--players", "1"}, LaunchOptions::Online::Join, 7777, "10.0.0.2:9000", 1, true},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.args);
        SCOPED_TRACE(c.args.front());
        ASSERT_TRUE(line.runGame) << line.error;
        EXPECT_EQ(line.launch.online, c.online);
        EXPECT_EQ(line.launch.port, c.port);
        EXPECT_EQ(line.launch.joinAddress, c.address);
        EXPECT_EQ(line.launch.onlinePlayers, c.players);
        EXPECT_TRUE(line.launch.skipDialog);
        EXPECT_EQ(line.launch.windowedMode, c.windowed);
    }
}

}  // namespace
