/*
 * Admits decoded packets by kind and rising sequence; a refusal leaves `out` alone and only raises
 * the drop count.
 */
#include "platform/PacketGate.h"

bool PacketGate::admit(const uint8_t* bytes, std::size_t size, NetPacket& out)
{
    NetPacket packet;
    // Until one is admitted any sequence passes, even 0.
    const bool fresh = NetPacket::decode(bytes, size, packet) && (kinds_ & packetKindBit(packet.kind)) != 0 &&
                       (!any_ || packet.sequence > last_);
    if (!fresh) {
        ++dropped_;
        return false;
    }
    any_ = true;
    last_ = packet.sequence;
    out = packet;
    return true;
}
