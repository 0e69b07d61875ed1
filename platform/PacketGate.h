#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/NetPacket.h"

// Bit (1 << kind) for each kind of packet let in.
constexpr uint32_t packetKindBit(NetPacket::Kind kind) { return 1u << static_cast<uint32_t>(kind); }

// What one machine lets in from one other: whole packets of the kinds that
// the other may send, each newer than the last let in. A packet that is
// damaged, too large, late (out of order), repeated or of a kind that end
// has no business sending is dropped, and counted.
class PacketGate {
public:
    // What the host hears from a joiner, and a joiner from the host.
    static constexpr uint32_t FromJoiner = packetKindBit(NetPacket::Kind::Hello) |
                                           packetKindBit(NetPacket::Kind::Commands) |
                                           packetKindBit(NetPacket::Kind::Hash) |
                                           packetKindBit(NetPacket::Kind::Goodbye);
    static constexpr uint32_t FromHost = packetKindBit(NetPacket::Kind::Welcome) |
                                         packetKindBit(NetPacket::Kind::Start) |
                                         packetKindBit(NetPacket::Kind::Commands) |
                                         packetKindBit(NetPacket::Kind::Hash) | packetKindBit(NetPacket::Kind::Left) |
                                         packetKindBit(NetPacket::Kind::Goodbye);

    PacketGate() = default;
    explicit PacketGate(uint32_t kinds) : kinds_(kinds) {}

    // True, with the packet in `out`, when it is let in.
    bool admit(const uint8_t* bytes, std::size_t size, NetPacket& out);
    uint64_t dropped() const { return dropped_; }

private:
    uint32_t kinds_ = 0;
    bool any_ = false;
    uint32_t last_ = 0;
    uint64_t dropped_ = 0;
};
