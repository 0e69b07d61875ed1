#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/NetPacket.h"

// Who has come to a match being hosted, in joining order (the host first),
// and the host's answer to each hello. Each machine is known by the link's
// end it came on (-1 for the host itself).
class OnlineLobby {
public:
    // The answer to a hello: taken in, or a goodbye with its reason.
    struct Answer {
        bool taken = false;
        NetPacket::Reason reason = NetPacket::Reason::Leaving;
    };

    void open(const std::string& hostName, int32_t hostPeople);
    Answer hello(int32_t end, const NetPacket& packet, const std::string& gameVersion, bool started);
    // A machine that left before the start gives up its place.
    void leave(int32_t end);

    int32_t machines() const { return count_; }
    int32_t people() const;
    const NetPacket::Machine& machine(int32_t m) const { return machines_[static_cast<std::size_t>(m)]; }
    int32_t endOf(int32_t m) const { return ends_[static_cast<std::size_t>(m)]; }
    // The machine that came on an end, or -1.
    int32_t machineAt(int32_t end) const;
    // The Welcome for machine m: everyone so far, and which is m.
    NetPacket welcomeFor(int32_t m) const;

    // The computer players that fill the slots left, as the host asked, and
    // whether a match of at least two players can start.
    static int32_t computersFor(int32_t people, int32_t asked);
    bool canStart(int32_t askedComputers) const { return people() + computersFor(people(), askedComputers) >= 2; }
    // The frames of input delay that suit the longest round trip: about one
    // way's worth, at most three.
    static int32_t inputDelayFor(uint32_t roundTripMs);

private:
    std::array<NetPacket::Machine, NetPacket::MaxMachines> machines_{};
    std::array<int32_t, NetPacket::MaxMachines> ends_{};
    int32_t count_ = 0;
};
