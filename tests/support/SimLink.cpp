/*
 * Carries packets between machines as encoded bytes on simulated time. send() numbers a packet,
 * rolls for its loss and delay and puts it in flight; deliver() takes out what is due for one
 * machine and passes it through a gate. Numbers and gates are both kept per sender and receiver
 * pair.
 */
#include "support/SimLink.h"

#include <algorithm>
#include <utility>

void SimLink::send(uint64_t nowUs, int from, int to, NetPacket packet)
{
    // The packet is a copy, so one sent to several machines gets its own number on each way. A
    // lost packet uses up a number too.
    packet.sequence = ++sequences_[{from, to}];
    ++sent;
    std::vector<uint8_t> bytes = packet.encode();
    ++packetsFrom[static_cast<std::size_t>(from)];
    bytesFrom[static_cast<std::size_t>(from)] += bytes.size();
    if (roll() < faults_.loss) {
        ++lost;
        return;
    }
    uint64_t delayUs = 1000ull * faults_.delayMs;
    if (faults_.jitterMs > 0)
        delayUs += std::uniform_int_distribution<uint64_t>(0, 1000ull * faults_.jitterMs)(dice_);
    // Held back by at least 8 ms more, so it works without a base delay: 50 ms becomes 100, 0
    // becomes 8, jitter aside.
    if (roll() < faults_.reorder)
        delayUs += 1000ull * std::max<uint32_t>(faults_.delayMs, 8);
    flight_.push_back({nowUs + delayUs, order_++, from, to, std::move(bytes)});
}

std::vector<std::pair<int, NetPacket>> SimLink::deliver(uint64_t nowUs, int to)
{
    std::vector<InFlight> due;
    // The test is negated: what stays in flight moves to the front, and what is due gathers at the
    // tail to be moved out and erased.
    auto split = std::stable_partition(flight_.begin(), flight_.end(),
                                       [&](const InFlight& p) { return !(p.to == to && p.at <= nowUs); });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(flight_.end()));
    flight_.erase(split, flight_.end());
    std::sort(due.begin(), due.end(),
              [](const InFlight& a, const InFlight& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    std::vector<std::pair<int, NetPacket>> arrived;
    for (const InFlight& p : due) {
        // Made on the first packet of this way and kept between calls, so that it can tell late or
        // repeated ones.
        auto gate = gates_.try_emplace({p.from, p.to}, PacketGate::FromJoiner | PacketGate::FromHost).first;
        NetPacket packet;
        if (gate->second.admit(p.bytes.data(), p.bytes.size(), packet))
            arrived.emplace_back(p.from, packet);
        else
            ++turnedAway;
    }
    return arrived;
}
