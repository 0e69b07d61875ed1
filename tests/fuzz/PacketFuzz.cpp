// The network's packet reader on any bytes, cut into packets by a length
// byte before each: what the gate lets in is a packet within its bounds that
// encodes back to the very bytes it came as, each newer than the last.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/NetPacket.h"
#include "platform/PacketGate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PacketGate gate(PacketGate::FromJoiner | PacketGate::FromHost);
    bool any = false;
    uint32_t last = 0;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t length = data[at++];
        const std::size_t take = length < size - at ? length : size - at;
        NetPacket packet;
        if (gate.admit(data + at, take, packet)) {
            if (any && packet.sequence <= last)
                __builtin_trap();
            any = true;
            last = packet.sequence;
            const std::vector<uint8_t> again = packet.encode();
            if (again.size() != take || !std::equal(again.begin(), again.end(), data + at))
                __builtin_trap();
        }
        at += take;
    }
    return 0;
}
