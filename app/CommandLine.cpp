/*
 * Turns argv into a CommandLine: launch settings for the game, or a text and an exit code when the
 * program should stop. A single table ties each option's name, argument and help text to the
 * action that stores it, and both the lookup and the help listing walk that table. parse() splits
 * each argument, finds its row and calls the action with the value. A refusal goes through fail(),
 * whose non-zero exit code stops the loop. Conflicts between options are checked after the loop.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <optional>
#include <string_view>

#ifndef BLASTPIT_VERSION
// The value has to be a string literal, because showVersion() joins it to its neighbours at
// compile time.
#define BLASTPIT_VERSION "unknown"
#endif

namespace {

// Must stay non-zero: parse() tells by exitCode that an action has refused its value.
constexpr int UsageExitCode = 2;

// An option's action; value is its argument when the option takes one.
using OptionAction = void (*)(CommandLine& line, const char* value);

// One row of the table. parse() hands apply a non-null value exactly when valueName is set, so an
// action with an argument need not test for null.
struct Option {
    const char* name;
    const char* valueName;  // nullptr when the option takes no argument
    const char* help;
    OptionAction apply;
};

// Ends the program with a usage error; an option's action may call it for a
// value it cannot take.
void fail(CommandLine& line, const std::string& message)
{
    line.runGame = false;
    line.exitCode = UsageExitCode;
    // Drops text that a preceding --help or --version has left, so that "--help --bogus" yields
    // the error alone.
    line.output.clear();
    line.error = "blastpit: " + message + " (see blastpit --help)\n";
}

// Declared ahead because the table points to it while its body walks the table.
void showHelp(CommandLine& line, const char*);
void showVersion(CommandLine& line, const char*)
{
    // exitCode stays 0, so parse() goes on reading and a later bad option still turns this into an
    // error.
    line.runGame = false;
    line.output = "blastpit " BLASTPIT_VERSION "\n";
}

void chooseComputerPlayers(CommandLine& line, const char* value)
{
    const std::string_view count = value;
    // The length is tested first, so an empty value never reaches count[0]. Just one digit passes:
    // "3" is stored as 3, while "03" and "5" are refused. 0 is a real choice, unlike the default
    // of -1, which keeps the remembered count.
    if (count.size() != 1 || count[0] < '0' || count[0] > '4') {
        fail(line, "option '--cpu' takes a number from 0 to 4, not '" + std::string(count) + "'");
        return;
    }
    line.launch.computerPlayers = count[0] - '0';
}

void chooseComputerLevel(CommandLine& line, const char* value)
{
    const std::optional<CpuLevel> level = cpuLevelNamed(value);
    if (!level) {
        fail(line, "option '--cpu-level' takes easy, normal or hard, not '" + std::string(value) + "'");
        return;
    }
    line.launch.cpuLevel = level;
}

void choosePort(CommandLine& line, const char* value)
{
    const std::string_view text = value;
    unsigned port = 0;
    // 65536 marks a bad value and sticks: once port is past 65535, every further character gives
    // 65536 again. That also bounds the arithmetic at 65535 * 10 + 9, far below overflow. "80x1"
    // runs 8, 80, 65536, 65536 and is refused; "0080" gives 80.
    for (const char c : text)
        port = c >= '0' && c <= '9' && port <= 65535 ? port * 10 + static_cast<unsigned>(c - '0') : 65536;
    if (text.empty() || port == 0 || port > 65535) {
        fail(line, "option '--port' takes a number from 1 to 65535, not '" + std::string(text) + "'");
        return;
    }
    line.launch.port = static_cast<uint16_t>(port);
    // port has a default, so its value cannot show whether the option was used; parse() needs to
    // know that to refuse --port without --host.
    line.launch.portGiven = true;
}

void choosePlayers(CommandLine& line, const char* value)
{
    const std::string_view count = value;
    // 0 is refused, since onlinePlayers uses it for an option that was not given.
    if (count.size() != 1 || count[0] < '1' || count[0] > '4') {
        fail(line, "option '--players' takes a number from 1 to 4, not '" + std::string(count) + "'");
        return;
    }
    line.launch.onlinePlayers = count[0] - '0';
}

// Online there is no dialog: the window is the one the command line asks for.
void goOnline(CommandLine& line, LaunchOptions::Online how)
{
    line.launch.online = how;
    // A screen mode already chosen is kept: after --fullscreen, --host stays full screen. In the
    // other order --fullscreen runs later and overwrites the window set here.
    if (!line.launch.skipDialog) {
        line.launch.skipDialog = true;
        line.launch.windowedMode = true;
    }
}

// --help lists the rows in this order. The lambdas capture nothing, which lets them convert to
// plain function pointers.
constexpr Option Options[] = {
    {"--window", nullptr, "play in a 640 x 480 window, without the start-up dialog",
     [](CommandLine& line, const char*) {
         line.launch.skipDialog = true;
         line.launch.windowedMode = true;
     }},
    {"--fullscreen", nullptr, "play full screen, without the start-up dialog",
     [](CommandLine& line, const char*) {
         line.launch.skipDialog = true;
         line.launch.windowedMode = false;
     }},
    {"--dialog", nullptr, "show the start-up dialog even after \"don't ask again\"",
     [](CommandLine& line, const char*) { line.launch.showDialog = true; }},
    {"--cpu", "N", "let N computer players (0 to 4) fill the free player slots; 4 alone make a match to watch",
     chooseComputerPlayers},
    {"--cpu-level", "LEVEL", "how well the computer players play: easy, normal or hard", chooseComputerLevel},
    {"--replay", "FILE", "play a recorded session back in a window; Escape ends it",
     [](CommandLine& line, const char* value) {
         line.launch.replayFile = value;
         line.launch.skipDialog = true;
         line.launch.windowedMode = true;
     }},
    {"--verify", nullptr, "with --replay: play it headless as fast as it can and check it",
     [](CommandLine& line, const char*) { line.launch.verifyReplay = true; }},
    {"--host", nullptr, "host a match online that others join; the bomb button starts it",
     [](CommandLine& line, const char*) { goOnline(line, LaunchOptions::Online::Host); }},
    {"--port", "N", "with --host: listen on port N (7777 unless given)", choosePort},
    {"--join", "HOST[:PORT]", "join the match hosted at HOST, on port 7777 unless given",
     [](CommandLine& line, const char* value) {
         goOnline(line, LaunchOptions::Online::Join);
         line.launch.joinAddress = value;
     }},
    {"--cpu-for-leavers", nullptr, "with --host: the computer plays for whoever leaves the match",
     [](CommandLine& line, const char*) { line.launch.computerForLeavers = true; }},
    {"--players", "N", "online: N people (1 to 4) play at this machine, its joypads first", choosePlayers},
    {"--help", nullptr, "show this help and exit", showHelp},
    {"--version", nullptr, "show the version and exit", showVersion},
};

void showHelp(CommandLine& line, const char*)
{
    line.runGame = false;
    std::string& out = line.output;
    out = "Usage: blastpit [OPTION]...\n"
          "A bomb-dropping arena game for two to four players at one machine, or online.\n"
          "Without options a dialog asks for the keyboard players and the screen mode;\n"
          "it opens on the last answer, which later runs can also take without asking.\n\n";
    for (const Option& option : Options) {
        std::string left = std::string("  ") + option.name;
        if (option.valueName != nullptr)
            left += std::string(" ") + option.valueName;
        // Pads the left column to 18 characters, or to two past the entry when that is more: "
        // --window" (10) grows to 18, "  --cpu-level LEVEL" (19) to 21.
        left.resize(std::max<size_t>(left.size() + 2, 18), ' ');
        out += left + option.help + "\n";
    }
}

// Matches the whole name, so an abbreviation such as --win is not found and gives nullptr.
const Option* findOption(std::string_view name)
{
    for (const Option& option : Options)
        if (name == option.name)
            return &option;
    return nullptr;
}

}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view name = arg;
        const char* inlineValue = nullptr;
        // Splits at the first '=' only, so "--replay=a=b" has the value "a=b". inlineValue points
        // into argv itself, which keeps it null-terminated; for "--cpu=" it is an empty string
        // rather than nullptr and so counts as given.
        if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inlineValue = argv[i] + equals + 1;
        }
        const Option* option = findOption(name);
        if (option == nullptr) {
            fail(line, "unknown option '" + std::string(arg) + "'");
            break;
        }
        const char* value = nullptr;
        if (option->valueName != nullptr) {
            // An inline value wins; otherwise the next argument is consumed as it stands, and ++i
            // keeps the loop from reading it again as an option.
            value = inlineValue != nullptr ? inlineValue : (i + 1 < argc ? argv[++i] : nullptr);
            if (value == nullptr) {
                fail(line, std::string("option '") + option->name + "' needs " + option->valueName);
                break;
            }
        } else if (inlineValue != nullptr) {
            fail(line, std::string("option '") + option->name + "' takes no value");
            break;
        }
        option->apply(line, value);
        // Tests exitCode, not runGame: --help clears runGame without being an error.
        if (line.exitCode != 0)
            break;
    }
    // These checks wait for the loop's end so that the order of options does not matter: "--verify
    // --replay f" passes. Each asks for runGame, which leaves an earlier error or the help text
    // untouched, and the else chain reports the first conflict only.
    if (line.runGame && line.launch.verifyReplay && line.launch.replayFile.empty())
        fail(line, "option '--verify' checks a replay: give it with --replay FILE");
    else if (line.runGame && line.launch.online != LaunchOptions::Online::Local && !line.launch.replayFile.empty())
        fail(line, "a replay is played alone, not online");
    else if (line.runGame && line.launch.portGiven && line.launch.online != LaunchOptions::Online::Host)
        fail(line, "option '--port' goes with --host; a joiner writes the port after the host's address");
    else if (line.runGame && line.launch.computerForLeavers && line.launch.online != LaunchOptions::Online::Host)
        fail(line, "option '--cpu-for-leavers' is the host's choice: give it with --host");
    else if (line.runGame && line.launch.onlinePlayers > 0 && line.launch.online == LaunchOptions::Online::Local)
        fail(line, "option '--players' is for a match online, with --host or --join");
    // A replay and a match online bring their own players and ask nothing.
    else if (line.runGame && line.launch.showDialog &&
             (!line.launch.replayFile.empty() || line.launch.online != LaunchOptions::Online::Local))
        fail(line, "option '--dialog' has no dialog to show with --replay, --host or --join");
    return line;
}
