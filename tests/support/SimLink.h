#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "platform/NetPacket.h"
#include "platform/PacketGate.h"

// What a network does to packets, one way.
struct LinkFaults {
    uint32_t delayMs = 0;
    uint32_t jitterMs = 0;  // added at random, 0..jitter
    double loss = 0.0;      // the share of packets lost
    double reorder = 0.0;   // the share held back a further delay, to come after later ones
};

// The network between machines in one process, standing in for the real
// transport: every packet is encoded, held for the delay and its jitter,
// lost or held back at the given rates, and on arrival let in through the
// receiver's gate for that sender, as the real link's reader does.
class SimLink {
public:
    SimLink(const LinkFaults& faults, uint32_t seed) : faults_(faults), dice_(seed) {}

    void send(uint64_t nowUs, int from, int to, NetPacket packet);
    // The packets that have come to `to` by now, in the order they came, with their senders.
    std::vector<std::pair<int, NetPacket>> deliver(uint64_t nowUs, int to);
    bool idle() const { return flight_.empty(); }

    uint64_t sent = 0;
    uint64_t lost = 0;
    // What each machine has sent, lost packets among it: packets and their encoded bytes.
    std::array<uint64_t, NetPacket::MaxMachines> packetsFrom{};
    std::array<uint64_t, NetPacket::MaxMachines> bytesFrom{};
    uint64_t turnedAway = 0;  // late or repeated, dropped by the gate

private:
    struct InFlight {
        uint64_t at;
        uint64_t order;
        int from;
        int to;
        std::vector<uint8_t> bytes;
    };
    double roll() { return std::uniform_real_distribution<double>(0.0, 1.0)(dice_); }

    LinkFaults faults_;
    std::mt19937 dice_;
    std::vector<InFlight> flight_;
    std::map<std::pair<int, int>, PacketGate> gates_;
    std::map<std::pair<int, int>, uint32_t> sequences_;
    uint64_t order_ = 0;
};
