/*
 * Keeps the host's list of machines as two arrays in step, one for names and people, one for link
 * ends, with the first count_ entries in use. open() must come first, since it puts the host at 0
 * and clears the rest. hello() then appends and leave() closes the gap, so a joiner's number can
 * change until the start; the host therefore sends each joiner a new welcomeFor() after either.
 */
#include "app/OnlineLobby.h"

#include <algorithm>

void OnlineLobby::open(const std::string& hostName, int32_t hostPeople)
{
    machines_ = {};
    ends_.fill(-1);
    machines_[0] = {hostName.substr(0, NetPacket::MaxName), static_cast<uint8_t>(std::clamp(hostPeople, 1, 4))};
    count_ = 1;
}

int32_t OnlineLobby::people() const
{
    int32_t n = 0;
    for (int32_t m = 0; m < count_; ++m)
        n += machines_[static_cast<std::size_t>(m)].people;
    return n;
}

OnlineLobby::Answer OnlineLobby::hello(int32_t end, const NetPacket& packet, const std::string& gameVersion,
                                       bool started)
{
    if (packet.kind != NetPacket::Kind::Hello || machineAt(end) >= 0)
        return {false, NetPacket::Reason::Leaving};
    // Machines that step the match differently would part at once.
    if (packet.protocol != NetPacket::Protocol || packet.gameVersion != gameVersion)
        return {false, NetPacket::Reason::VersionDiffers};
    if (started)
        return {false, NetPacket::Reason::AlreadyStarted};
    if (count_ >= NetPacket::MaxMachines || people() + packet.people > NetPacket::MaxSlots)
        return {false, NetPacket::Reason::Full};
    machines_[static_cast<std::size_t>(count_)] = {packet.name, packet.people};
    ends_[static_cast<std::size_t>(count_)] = end;
    ++count_;
    return {true, NetPacket::Reason::Leaving};
}

void OnlineLobby::leave(int32_t end)
{
    const int32_t m = machineAt(end);
    if (m <= 0)
        return;
    // Those behind move up, people and end together: of machines 0, 1 and 2, when 1 leaves, 2
    // becomes 1.
    for (int32_t k = m; k + 1 < count_; ++k) {
        machines_[static_cast<std::size_t>(k)] = machines_[static_cast<std::size_t>(k + 1)];
        ends_[static_cast<std::size_t>(k)] = ends_[static_cast<std::size_t>(k + 1)];
    }
    --count_;
    machines_[static_cast<std::size_t>(count_)] = {};
    ends_[static_cast<std::size_t>(count_)] = -1;
}

int32_t OnlineLobby::machineAt(int32_t end) const
{
    if (end < 0)
        return -1;
    for (int32_t m = 1; m < count_; ++m)
        if (ends_[static_cast<std::size_t>(m)] == end)
            return m;
    return -1;
}

NetPacket OnlineLobby::welcomeFor(int32_t m) const
{
    NetPacket p;
    p.kind = NetPacket::Kind::Welcome;
    p.you = static_cast<uint8_t>(m);
    p.machineCount = static_cast<uint8_t>(count_);
    p.machines = machines_;
    return p;
}

int32_t OnlineLobby::computersFor(int32_t people, int32_t asked)
{
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(asked, 0, std::max(0, NetPacket::MaxSlots - people));
}

// A round trip of 0 ms gives 0 frames, 16 gives 31 / 16 = 1, 17 gives 2, and 33 or more gives 3.
int32_t OnlineLobby::inputDelayFor(uint32_t roundTripMs)
{
    // Half the round trip in 8 ms frames, rounded up.
    return static_cast<int32_t>(std::min<uint32_t>(3, (roundTripMs + 15) / 16));
}
