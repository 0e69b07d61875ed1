#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/OnlineLobby.h"
#include "program/ProgramProcess.h"

// Copies of the game playing online with one another on this machine, over
// 127.0.0.1 only, each in folders of its own; every wait is bounded.
namespace {

namespace fs = std::filesystem;

// A port of this test program's own, apart from those of other copies running at once.
uint16_t testPort(int offset) { return static_cast<uint16_t>(20000 + (getpid() * 7 + offset) % 20000); }

std::vector<std::string> replaysIn(const std::string& runtime)
{
    std::vector<std::string> found;
    const fs::path folder = fs::path(runtime) / "blastpit" / "replays";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        found.push_back(entry.path().string());
    return found;
}

// Each machine kept its replay, the same one, which plays again as it was played.
void expectOneSameVerifyingReplay(const std::vector<std::string>& runtimes)
{
    std::vector<std::string> kept;
    for (const std::string& runtime : runtimes) {
        const std::vector<std::string> replays = replaysIn(runtime);
        ASSERT_EQ(replays.size(), 1u) << runtime;
        std::ifstream in(replays[0], std::ios::binary);
        kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ProgramProcess verify;
        verify.arguments = {"--replay", replays[0], "--verify"};
        verify.start(buildFolder(), runtime, runtime + "/verify.txt");
        ASSERT_TRUE(verify.waitForExit(60000));
        EXPECT_EQ(verify.exitCode, 0) << verify.errorOutput();
    }
    EXPECT_FALSE(kept[0].empty());
    for (std::size_t k = 1; k < kept.size(); ++k)
        EXPECT_TRUE(kept[0] == kept[k]) << "the host's replay and " << runtimes[k] << "'s differ";
}

class OnlineProgram : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& folder : folders_)
            removeFolder(folder);
    }
    std::string folder(const std::string& tag)
    {
        folders_.push_back(makeTempFolder(tag));
        return folders_.back();
    }
    std::vector<std::string> folders_;
};

TEST_F(OnlineProgram, AHostAndAJoinerPlayAndTheHostsLeavingEndsTheMatchForBoth)
{
    const std::string port = std::to_string(testPort(0));
    const std::string hostRuntime = folder("online-host");
    const std::string joinerRuntime = folder("online-joiner");
    ProgramProcess host;
    host.arguments = {"--host", "--port", port, "--cpu", "1"};
    // The host's pad waits for the joiner, then starts the match.
    host.environment = {{"BLASTPIT_TEST_JOYPAD", "left,left,left,left,south"}};
    host.start(buildFolder(), hostRuntime);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ProgramProcess joiner;
    joiner.arguments = {"--join", "127.0.0.1:" + port};
    joiner.start(buildFolder(), joinerRuntime);

    // Started after about two and a half seconds; three seconds of play.
    std::this_thread::sleep_for(std::chrono::milliseconds(6000));
    ASSERT_FALSE(host.waitForExit(10)) << host.errorOutput();
    ASSERT_FALSE(joiner.waitForExit(10)) << joiner.errorOutput();
    host.terminate();
    ASSERT_TRUE(host.waitForExit(10000));
    EXPECT_EQ(host.exitCode, 0) << host.errorOutput();
    ASSERT_TRUE(joiner.waitForExit(10000)) << "the joiner ends with the host";
    EXPECT_EQ(joiner.exitCode, 1);
    EXPECT_NE(host.errorOutput().find("the match starts with 2 machines"), std::string::npos) << host.errorOutput();
    EXPECT_NE(joiner.errorOutput().find("the host has ended the match"), std::string::npos) << joiner.errorOutput();

    // The host, closed in the middle of play, saw the joiner to its own last frame.
    expectOneSameVerifyingReplay({hostRuntime, joinerRuntime});
}

// The others hear nothing from a machine that is held up (not given the
// processor, say); one held up for less than the silence in the lobby is
// still there when the match starts, as it would be in play, and says how
// long it was held.
TEST_F(OnlineProgram, AJoinerHeldUpInTheLobbyForLessThanTheSilenceStillPlays)
{
    const std::string port = std::to_string(testPort(3));
    const std::string hostRuntime = folder("online-host");
    const std::string joinerRuntime = folder("online-held");
    ProgramProcess host;
    host.arguments = {"--host", "--port", port, "--cpu", "1"};
    // The start press comes after about fourteen seconds, once the joiner has been held three times.
    std::string pad;
    for (int k = 0; k < 34; ++k)
        pad += "left,";
    host.environment = {{"BLASTPIT_TEST_JOYPAD", pad + "south"}};
    host.start(buildFolder(), hostRuntime);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ProgramProcess joiner;
    joiner.arguments = {"--join", "127.0.0.1:" + port};
    joiner.start(buildFolder(), joinerRuntime);

    // Three times, since a hold that began just after a word would have been forgiven anyway.
    constexpr int HeldMs = 2700;
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    for (int k = 0; k < 3; ++k) {
        joiner.sendSignal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(HeldMs));
        joiner.sendSignal(SIGCONT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host.errorOutput().find("the match starts") == std::string::npos &&
           std::chrono::steady_clock::now() < until && !host.waitForExit(50)) {}
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    ASSERT_FALSE(joiner.waitForExit(10)) << "status " << joiner.exitCode << ", signal " << joiner.signal << ": "
                                         << joiner.errorOutput();
    host.terminate();
    ASSERT_TRUE(host.waitForExit(10000));
    ASSERT_TRUE(joiner.waitForExit(10000));
    EXPECT_EQ(host.exitCode, 0) << host.errorOutput();
    EXPECT_NE(host.errorOutput().find("the match starts with 2 machines"), std::string::npos) << host.errorOutput();
    EXPECT_NE(joiner.errorOutput().find("the host has ended the match"), std::string::npos) << joiner.errorOutput();
    const std::string joinerSaid = joiner.errorOutput();
    const std::size_t unit = joinerSaid.find(" ms between two looks");
    ASSERT_NE(unit, std::string::npos) << joinerSaid;
    const std::size_t number = joinerSaid.find_last_not_of("0123456789", unit - 1) + 1;
    EXPECT_GE(std::stoi(joinerSaid.substr(number, unit - number)), HeldMs - 100) << joinerSaid;
    expectOneSameVerifyingReplay({hostRuntime, joinerRuntime});
}

// Whatever keeps a match from being reached ends the game with one clear
// line, well before anyone would think it hung.
TEST_F(OnlineProgram, AMatchThatCannotBeReachedIsSaidInOneLine)
{
    const std::string port = std::to_string(testPort(1));
    const std::string hostRuntime = folder("online-taken");
    ProgramProcess host;
    host.arguments = {"--host", "--port", port};
    host.start(buildFolder(), hostRuntime);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string said;
    };
    const Case cases[] = {
        {"nobody hosts there", {"--join", "127.0.0.1:" + std::to_string(testPort(2))}, "no game answered at"},
        {"the port is taken", {"--host", "--port", port}, "port " + port + " cannot be opened"},
        {"an IPv6 address", {"--join", "[::1]:" + port}, "IPv4 addresses only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string runtime = folder("online-fails");
        ProgramProcess game;
        game.arguments = c.arguments;
        game.start(buildFolder(), runtime);
        ASSERT_TRUE(game.waitForExit(15000)) << game.errorOutput();
        EXPECT_EQ(game.exitCode, 1);
        EXPECT_NE(game.errorOutput().find(c.said), std::string::npos) << game.errorOutput();
    }
    host.terminate();
    ASSERT_TRUE(host.waitForExit(10000));
}

NetPacket hello(const char* version, uint8_t people, uint16_t protocol = NetPacket::Protocol)
{
    NetPacket p;
    p.kind = NetPacket::Kind::Hello;
    p.protocol = protocol;
    p.gameVersion = version;
    p.name = "joiner";
    p.people = people;
    return p;
}

// The host's answers: seats in joining order while they last, one clear
// reason otherwise.
TEST(OnlineLobbyTest, JoinersTakeTheSeatsInOrderOrAreToldWhyNot)
{
    OnlineLobby lobby;
    lobby.open("host", 1);
    struct Step {
        const char* what;
        int32_t end;
        NetPacket packet;
        bool started;
        bool taken;
        NetPacket::Reason reason;
    };
    const Step steps[] = {
        {"another version", 1, hello("0.0.1", 1), false, false, NetPacket::Reason::VersionDiffers},
        {"another protocol", 1, hello("1.0", 1, 99), false, false, NetPacket::Reason::VersionDiffers},
        {"the first joiner", 1, hello("1.0", 2), false, true, {}},
        {"a second hello", 1, hello("1.0", 1), false, false, NetPacket::Reason::Leaving},
        {"too many people", 2, hello("1.0", 2), false, false, NetPacket::Reason::Full},
        {"the last seat", 2, hello("1.0", 1), false, true, {}},
        {"no seat left", 3, hello("1.0", 1), false, false, NetPacket::Reason::Full},
        {"after the start", 3, hello("1.0", 1), true, false, NetPacket::Reason::AlreadyStarted},
    };
    for (const Step& s : steps) {
        const OnlineLobby::Answer answer = lobby.hello(s.end, s.packet, "1.0", s.started);
        EXPECT_EQ(answer.taken, s.taken) << s.what;
        if (!s.taken) {
            EXPECT_EQ(answer.reason, s.reason) << s.what;
        }
    }
    EXPECT_EQ(lobby.machines(), 3);
    EXPECT_EQ(lobby.people(), 4);
    EXPECT_EQ(lobby.machineAt(2), 2);
    EXPECT_EQ(lobby.welcomeFor(2).you, 2);
    // The first joiner leaves before the start: the second moves up to its seat.
    lobby.leave(1);
    EXPECT_EQ(lobby.machines(), 2);
    EXPECT_EQ(lobby.machineAt(2), 1);
    EXPECT_EQ(lobby.people(), 2);
}

TEST(OnlineLobbyTest, ComputersFillTheFreeSlotsAndTheDelaySuitsTheRoundTrip)
{
    EXPECT_EQ(OnlineLobby::computersFor(1, 3), 3);
    EXPECT_EQ(OnlineLobby::computersFor(3, 3), 1);
    EXPECT_EQ(OnlineLobby::computersFor(4, 2), 0);
    OnlineLobby alone;
    alone.open("host", 1);
    EXPECT_FALSE(alone.canStart(0)) << "one person is no match";
    EXPECT_TRUE(alone.canStart(1));
    const std::pair<uint32_t, int32_t> delays[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {50, 3}, {150, 3}, {900, 3}};
    for (const auto& [roundTrip, frames] : delays)
        EXPECT_EQ(OnlineLobby::inputDelayFor(roundTrip), frames) << roundTrip << " ms";
}

}  // namespace
