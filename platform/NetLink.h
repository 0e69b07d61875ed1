#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NetPacket.h"
#include "platform/PacketGate.h"

struct _ENetHost;
struct _ENetPeer;

// The network device: a machine's connections to the others, over ENet.
// The host listens for joiners and knows them as ends 1 to 3 in the order
// they came; a joiner knows the host as end 0. Packets go whole, on a
// reliable channel or on one that may lose them, and only what the gate
// lets in comes out.
class NetLink {
public:
    static constexpr int MaxEnds = NetPacket::MaxMachines;
    // An end that says nothing for so long is gone.
    static constexpr uint32_t SilenceMs = 3000;

    struct Event {
        enum class Kind { Joined, Packet, Gone } kind = Kind::Packet;
        int32_t end = 0;
        NetPacket packet;
    };
    enum class Channel : uint8_t { Reliable, Unreliable };

    NetLink() = default;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;
    ~NetLink();

    // Listens on every address of the machine at the port; false with the
    // cause in `error` (the port taken, no network).
    bool host(uint16_t port, std::string& error);
    // Calls on a host, given as HOST or HOST:PORT; the Joined event comes
    // when it answers, Gone when nobody does within SilenceMs.
    bool join(std::string_view address, std::string& error);
    // Sends nothing more and says goodbye to every end, waiting a moment
    // for it to leave.
    void close();

    // What came within `waitMs` (at least whatever has already come).
    void poll(std::vector<Event>& events, uint32_t waitMs = 0);
    void send(int32_t end, const NetPacket& packet, Channel channel);
    // Lets an end go at once (after what was sent to it).
    void drop(int32_t end);
    bool connected(int32_t end) const;
    // The port listened on (the one the system chose, when asked for 0).
    uint16_t port() const;
    // The round trip to an end as ENet measures it, in milliseconds.
    uint32_t roundTripMs(int32_t end) const;
    // Packets the gates turned away.
    uint64_t turnedAway() const;
    // The longest time between two looks at the link that ended within the
    // last two silences, and the longest since the link was made, in
    // milliseconds: the others hear nothing from a machine that does not
    // look, so a long one tells a machine held up (starved of processor
    // time, say) from a link that failed.
    uint32_t recentAwayMs() const;
    uint32_t longestAwayMs() const { return longestAway_; }

    // This machine's name on the network, as the others are shown it.
    static std::string machineName();
    // HOST, HOST:PORT or [ADDRESS]:PORT; false with the cause when it is none.
    static bool parseAddress(std::string_view text, std::string& host, uint16_t& port, std::string& error);

private:
    struct End {
        _ENetPeer* peer = nullptr;
        std::array<PacketGate, 2> gates{};
        std::array<uint32_t, 2> sent{};
        uint32_t lastHeard = 0;
        bool joined = false;
    };
    bool start(std::string& error);
    int32_t endOf(_ENetPeer* peer) const;
    void forget(int32_t end);

    _ENetHost* host_ = nullptr;
    bool hosting_ = false;
    uint32_t lastLook_ = 0;
    uint32_t recentAway_ = 0;
    uint32_t recentAwayEnded_ = 0;
    uint32_t longestAway_ = 0;
    std::array<End, MaxEnds> ends_{};
};
