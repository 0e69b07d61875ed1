/*
 * Checks that packets survive encoding and decoding unchanged, that bad ones are refused, and that
 * a PacketGate admits only what it should. commands() and packetOf() build one valid packet of
 * each kind for all the tests: one sends them round and compares, one spoils a single field, one
 * stamps them with new sequence numbers. The builders must therefore stay within the bounds that
 * encode() enforces, since a packet outside them encodes to no bytes at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/NetPacket.h"
#include "platform/PacketGate.h"

namespace {

// Fills a Commands packet with values that are easy to lose on the way: a negative advantage, a
// run at its full length MaxRun and a second run of a single frame.
NetPacket commands()
{
    NetPacket p;
    p.kind = NetPacket::Kind::Commands;
    p.sequence = 7;
    p.frame = 1234;
    p.advantage = -3;
    p.end = 1300;
    p.lacking = {10, 11, 12, 0};
    p.runCount = 2;
    p.runs[0].machine = 1;
    p.runs[0].people = 2;
    // Each run starts at the frame that lacking holds for its machine: 11 for machine 1 and,
    // below, 12 for machine 2.
    p.runs[0].first = 11;
    p.runs[0].count = NetPacket::MaxRun;
    // The remainder keeps the first byte at 0x7E or less. A command with its top bit set is
    // refused, so a plain cast of f could spoil the packet if MaxRun were large enough.
    for (int f = 0; f < NetPacket::MaxRun; ++f)
        p.runs[0].frames[static_cast<std::size_t>(f)] = {PadCommand{static_cast<uint8_t>(f % 0x7F)}, PadCommand{0x40}};
    p.runs[1].machine = 2;
    p.runs[1].people = 1;
    p.runs[1].first = 12;
    p.runs[1].count = 1;
    // One person and one frame make this the last byte of the encoded packet, which the bounds
    // test overwrites through bytes.back().
    p.runs[1].frames[0][0] = PadCommand{PadCommand::Bomb | PadCommand::Left};
    return p;
}

NetPacket packetOf(NetPacket::Kind kind)
{
    NetPacket p;
    p.kind = kind;
    p.sequence = 1;
    switch (kind) {
    case NetPacket::Kind::Hello:
        p.gameVersion = "0.1.0";
        p.name = "kitchen";
        p.people = 2;
        break;
    case NetPacket::Kind::Welcome:
        p.you = 1;
        p.machineCount = 2;
        p.machines[0] = {"host", 1};
        p.machines[1] = {"kitchen", 2};
        break;
    case NetPacket::Kind::Start:
        p.gameSeed = 99;
        p.startTick = 123456;
        p.computerPlayers = 1;
        p.inputDelay = 2;
        p.winsNeeded = 3;
        break;
    // Returns a packet with its own sequence, 7, not the 1 set above. A test that cares about the
    // order has to stamp its own.
    case NetPacket::Kind::Commands: return commands();
    case NetPacket::Kind::Hash:
        p.machine = 2;
        p.frame = 250;
        p.hash = 0x0123456789abcdefull;
        break;
    case NetPacket::Kind::Left:
        p.machine = 3;
        p.frame = 77;
        break;
    case NetPacket::Kind::Goodbye:
        p.reason = NetPacket::Reason::VersionDiffers;
        p.gameVersion = "0.2.0";
        break;
    }
    return p;
}

TEST(NetPacketTest, EveryKindComesBackAsItWasSent)
{
    for (const NetPacket::Kind kind :
         {NetPacket::Kind::Hello, NetPacket::Kind::Welcome, NetPacket::Kind::Start, NetPacket::Kind::Commands,
          NetPacket::Kind::Hash, NetPacket::Kind::Left, NetPacket::Kind::Goodbye}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const NetPacket sent = packetOf(kind);
        const std::vector<uint8_t> bytes = sent.encode();
        ASSERT_FALSE(bytes.empty());
        // For Commands this also shows that a packet with a run of MaxRun frames still fits.
        EXPECT_LE(bytes.size(), NetPacket::MaxBytes);
        NetPacket got;
        ASSERT_TRUE(NetPacket::decode(bytes.data(), bytes.size(), got));
        EXPECT_EQ(got, sent);
        // Cut anywhere, it is no packet.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(NetPacket::decode(bytes.data(), n, got)) << "cut to " << n;
        // The length must match exactly: a spare byte at the end is refused, just like a missing
        // one.
        std::vector<uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(NetPacket::decode(longer.data(), longer.size(), got)) << "a byte too many";
    }
}

// Fields out of their bounds are neither sent nor taken.
TEST(NetPacketTest, FieldsOutOfBoundsAreRefused)
{
    struct Case {
        const char* what;
        NetPacket::Kind kind;
        void (*spoil)(NetPacket&);
    };
    // Several cases sit just past a bound. With two machines, you may be 0 or 1, so 2 is refused;
    // the Welcome with 4 people on its second machine adds up to 1 + 4 = 5.
    const Case cases[] = {
        {"a name too long", NetPacket::Kind::Hello, [](NetPacket& p) { p.name.assign(NetPacket::MaxName + 1, 'a'); }},
        {"a control character in a name", NetPacket::Kind::Hello, [](NetPacket& p) { p.name = "a\nb"; }},
        {"no people", NetPacket::Kind::Hello, [](NetPacket& p) { p.people = 0; }},
        {"five people", NetPacket::Kind::Hello, [](NetPacket& p) { p.people = 5; }},
        {"more people than slots", NetPacket::Kind::Welcome, [](NetPacket& p) { p.machines[1].people = 4; }},
        {"the receiver not among them", NetPacket::Kind::Welcome, [](NetPacket& p) { p.you = 2; }},
        {"four computer players", NetPacket::Kind::Start, [](NetPacket& p) { p.computerPlayers = 4; }},
        {"a run too long", NetPacket::Kind::Commands, [](NetPacket& p) { p.runs[0].count = NetPacket::MaxRun + 1; }},
        {"an empty run", NetPacket::Kind::Commands, [](NetPacket& p) { p.runs[1].count = 0; }},
        {"a fifth machine", NetPacket::Kind::Hash, [](NetPacket& p) { p.machine = 4; }},
        {"a reason unknown", NetPacket::Kind::Goodbye, [](NetPacket& p) { p.reason = NetPacket::Reason{9}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh packet that is valid as built, so an empty result can only
        // come from the one field it spoils.
        NetPacket p = packetOf(c.kind);
        c.spoil(p);
        EXPECT_TRUE(p.encode().empty());
    }
    // A command byte with its top bit set is none.
    std::vector<uint8_t> bytes = commands().encode();
    bytes.back() = 0x80;
    NetPacket got;
    EXPECT_FALSE(NetPacket::decode(bytes.data(), bytes.size(), got));
    bytes[0] = 'X';
    // 0 is a valid command, so with the last byte mended only the changed first byte can cause the
    // refusal.
    bytes.back() = 0;
    EXPECT_FALSE(NetPacket::decode(bytes.data(), bytes.size(), got)) << "not our mark";
}

// The gate lets in each packet once, in order, of the kinds the other end may send.
TEST(NetPacketTest, TheGateTurnsAwayLateRepeatedAndStrangePackets)
{
    PacketGate gate(PacketGate::FromJoiner);
    // Stamps the sequence before encoding, because packetOf() gives fixed numbers and the gate
    // goes by the sequence.
    auto bytesOf = [](NetPacket::Kind kind, uint32_t sequence) {
        NetPacket p = packetOf(kind);
        p.sequence = sequence;
        return p.encode();
    };
    struct Step {
        const char* what;
        std::vector<uint8_t> bytes;
        bool admitted;
    };
    const std::vector<uint8_t> junk(40, 0xAB);
    const std::vector<uint8_t> huge(NetPacket::MaxBytes + 1, 0);
    // The order of the steps matters, as one gate sees them all. After 6 is admitted, 6 and 4 are
    // too old; 9 may skip 7 and 8. Sequence 10 is new enough but has the wrong kind, and 11 shows
    // that the refusals before it do not block the gate.
    const Step steps[] = {
        {"the first", bytesOf(NetPacket::Kind::Hello, 5), true},
        {"the next", bytesOf(NetPacket::Kind::Commands, 6), true},
        {"repeated", bytesOf(NetPacket::Kind::Commands, 6), false},
        {"late", bytesOf(NetPacket::Kind::Commands, 4), false},
        {"a gap is fine", bytesOf(NetPacket::Kind::Commands, 9), true},
        {"a kind only the host sends", bytesOf(NetPacket::Kind::Welcome, 10), false},
        {"junk", junk, false},
        {"too large", huge, false},
        {"after all that", bytesOf(NetPacket::Kind::Goodbye, 11), true},
    };
    uint64_t turnedAway = 0;
    for (const Step& s : steps) {
        NetPacket out;
        EXPECT_EQ(gate.admit(s.bytes.data(), s.bytes.size(), out), s.admitted) << s.what;
        // Five steps are refused: the repeated, the late, the Welcome, the junk and the oversized
        // one. dropped() must count them all, whatever the cause.
        turnedAway += s.admitted ? 0 : 1;
    }
    EXPECT_EQ(gate.dropped(), turnedAway);
}

}  // namespace
