/*
 * Sets up a host and a joiner in one process and checks joining, sending, leaving, falling silent
 * and address parsing. Both links run on the test's own thread: pollUntil() polls them in turn and
 * gathers what they hear in event lists, where the tests look for Joined, Gone or a packet. The
 * lists live through a whole test, so a test clears one before waiting for something new. The
 * joiner knows the host as end 0, and the host knows its first joiner as end 1.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/NetLink.h"

// Every test here talks to this machine only, over 127.0.0.1, on ports the
// system picks, and each wait is bounded.
namespace {

using Clock = std::chrono::steady_clock;

NetPacket hello(const std::string& name)
{
    NetPacket p;
    p.kind = NetPacket::Kind::Hello;
    p.gameVersion = "0.1.0";
    p.name = name;
    p.people = 1;
    return p;
}

// Polls both links until `done` holds or the time is up.
template <typename Done>
bool pollUntil(NetLink& a, std::vector<NetLink::Event>& aEvents, NetLink* b, std::vector<NetLink::Event>& bEvents,
               Done done, int ms = 2000)
{
    // done() is asked only after a round of polls, so events left from an earlier wait can satisfy
    // it at once. A null b stands for a link that takes no part or has gone quiet.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
        a.poll(aEvents, 5);
        if (b != nullptr)
            b->poll(bEvents, 5);
        if (done())
            return true;
    }
    return false;
}

bool has(const std::vector<NetLink::Event>& events, NetLink::Event::Kind kind, int32_t end)
{
    for (const NetLink::Event& e : events)
        if (e.kind == kind && e.end == end)
            return true;
    return false;
}

class NetLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Port 0 lets the system choose, so the real number has to be read back before the address
        // can be put together.
        ASSERT_TRUE(host.host(0, error)) << error;
        ASSERT_NE(host.port(), 0);
        address = "127.0.0.1:" + std::to_string(host.port());
    }
    // A joiner that has been answered.
    void joinWith(NetLink& joiner)
    {
        std::string error;
        ASSERT_TRUE(joiner.join(address, error)) << error;
        // This waits for the joiner's side only. A test that needs the host's own Joined event has
        // to wait for that as well.
        ASSERT_TRUE(pollUntil(host, hostEvents, &joiner, joinerEvents,
                              [&] { return has(joinerEvents, NetLink::Event::Kind::Joined, 0); }));
    }

    NetLink host;
    std::string address;
    std::vector<NetLink::Event> hostEvents;
    std::vector<NetLink::Event> joinerEvents;
};

TEST_F(NetLinkTest, AJoinerIsHeardOnBothChannelsAndItsGoodbyeEndsIt)
{
    NetLink joiner;
    joinWith(joiner);
    // The host's Joined event must be in before the list is cleared below, or it could turn up
    // later as hostEvents[0] in place of the hello.
    ASSERT_TRUE(pollUntil(host, hostEvents, nullptr, joinerEvents,
                          [&] { return has(hostEvents, NetLink::Event::Kind::Joined, 1); }));
    joiner.send(0, hello("kitchen"), NetLink::Channel::Reliable);
    NetPacket commands;
    commands.kind = NetPacket::Kind::Commands;
    commands.frame = 42;
    joiner.send(0, commands, NetLink::Channel::Unreliable);
    // Only polling the host adds to this list, and it has not been polled since the sends, so
    // clearing here loses neither packet.
    hostEvents.clear();
    ASSERT_TRUE(pollUntil(host, hostEvents, &joiner, joinerEvents, [&] { return hostEvents.size() >= 2; }));
    EXPECT_EQ(hostEvents[0].packet.name, "kitchen");
    EXPECT_EQ(hostEvents[1].packet.frame, 42u);

    // A host's packet is one a joiner never sends: the host turns it away.
    NetPacket welcome;
    welcome.kind = NetPacket::Kind::Welcome;
    welcome.machineCount = 1;
    welcome.machines[0] = {"x", 1};
    joiner.send(0, welcome, NetLink::Channel::Reliable);
    // Sent after the welcome on the same reliable channel, so once it arrives the welcome has been
    // dealt with. Had that been let in, it would be event 0. This also shows that a refused packet
    // does not end the link.
    joiner.send(0, hello("again"), NetLink::Channel::Reliable);
    hostEvents.clear();
    ASSERT_TRUE(pollUntil(host, hostEvents, &joiner, joinerEvents, [&] { return !hostEvents.empty(); }));
    EXPECT_EQ(hostEvents[0].packet.name, "again");
    EXPECT_EQ(host.turnedAway(), 1u);

    joiner.close();
    // The default limit of 2000 ms is shorter than the silence that ends a link, so a Gone event
    // seen here can only come from the goodbye.
    ASSERT_TRUE(pollUntil(host, hostEvents, nullptr, joinerEvents, [&] {
        return has(hostEvents, NetLink::Event::Kind::Gone, 1);
    })) << "a goodbye is heard at once, not after the silence";
}

TEST_F(NetLinkTest, AJoinerThatFallsSilentIsGoneAfterThreeSeconds)
{
    NetLink joiner;
    joinWith(joiner);
    const auto silent = Clock::now();
    hostEvents.clear();
    // Only the host is polled: the joiner's machine has stopped.
    ASSERT_TRUE(pollUntil(
        host, hostEvents, nullptr, joinerEvents, [&] { return has(hostEvents, NetLink::Event::Kind::Gone, 1); }, 6000));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - silent).count();
    // The floor is below 3000 because the host may have last heard the joiner a little before the
    // clock was read. The wait itself is given 6000 ms, as the default 2000 would run out first.
    EXPECT_GE(took, 2500);
}

TEST_F(NetLinkTest, NobodyAnsweringIsSaidWithinTheSilence)
{
    // The port of a host that has closed: nobody listens there.
    const std::string nobody = address;
    host.close();
    NetLink joiner;
    std::string error;
    // join() succeeds even with nobody there, since it only starts the attempt. The failure comes
    // later, as a Gone event for end 0.
    ASSERT_TRUE(joiner.join(nobody, error)) << error;
    std::vector<NetLink::Event> none;
    ASSERT_TRUE(pollUntil(
        joiner, joinerEvents, nullptr, none, [&] { return has(joinerEvents, NetLink::Event::Kind::Gone, 0); }, 6000));
    EXPECT_FALSE(has(joinerEvents, NetLink::Event::Kind::Joined, 0));
}

TEST_F(NetLinkTest, APortInUseIsRefusedWithItsNumber)
{
    NetLink second;
    std::string error;
    EXPECT_FALSE(second.host(host.port(), error));
    EXPECT_NE(error.find(std::to_string(host.port())), std::string::npos) << error;
}

TEST(NetAddressTest, AddressesAreReadOrRefusedWithTheCause)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    };
    // Without brackets, ::1 is taken whole as a host, not split at its last colon into a host and
    // port 1. 65536 is one past the largest uint16_t and must be refused rather than wrap to 0.
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1", NetPacket::DefaultPort},
        {"localhost:9000", true, "localhost", 9000},
        {"[::1]:7778", true, "::1", 7778},
        {"[::1]", true, "::1", NetPacket::DefaultPort},
        {"::1", true, "::1", NetPacket::DefaultPort},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12x", false, "", 0},
        {":7777", false, "", 0},
        {"[::1", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        uint16_t port = 0;
        std::string error;
        EXPECT_EQ(NetLink::parseAddress(c.text, host, port, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    // This build's library reaches IPv4 only, and says so rather than trying.
    NetLink link;
    std::string error;
    // The table above shows that parseAddress() accepts this form, so the refusal has to come from
    // join() itself.
    EXPECT_FALSE(link.join("[::1]:7777", error));
    EXPECT_NE(error.find("IPv4"), std::string::npos) << error;
}

}  // namespace
