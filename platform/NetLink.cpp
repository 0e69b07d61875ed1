/*
 * Links up to four machines in a star over ENet: one hosts and the others join it, and packets
 * travel between numbered ends. A link begins with host() or join(), and after that poll() must be
 * called steadily, since it alone takes in connections and packets and notices silence. It reports
 * what happened as Joined, Packet and Gone events. On a host, ends 1 to 3 are the joiners; on a
 * joiner, end 0 is the host. An end with a peer but not yet joined is still connecting, and send()
 * passes it over.
 */
#include "platform/NetLink.h"

#include <enet/enet.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/Clock.h"

namespace {

// A Channel's value serves as ENet's channel number and as the index into an end's sent and gates.
// Joining and turnedAway() spell out two gates, so a third channel means changing them too.
constexpr std::size_t Channels = 2;
// Room for one more joiner than can play, so that it can be told so.
constexpr std::size_t HostPeers = NetLink::MaxEnds;
// Long enough for a goodbye to be sent and acknowledged on a working link.
constexpr uint32_t GoodbyeWaitMs = 200;
// Long enough to cover the silence that a machine's being held up made the
// others count, and the one it then counts itself.
constexpr uint32_t RecentAwayMs = 2 * NetLink::SilenceMs;
// ENet's own give-up is only a backstop behind the silence rule: it counts from
// a reliable packet's first send and resends at doubling gaps, so a link cut
// for two seconds could be given up at three even though it is back.
constexpr uint32_t LibraryGiveUpMs = 4 * NetLink::SilenceMs;

// Counts the links using ENet, so that closing one does not shut the library down under another.
int libraryUsers = 0;

bool useLibrary()
{
    // A failed start leaves the count at zero, so the next link tries again.
    if (libraryUsers == 0 && enet_initialize() != 0)
        return false;
    ++libraryUsers;
    return true;
}

void leaveLibrary()
{
    if (--libraryUsers == 0)
        enet_deinitialize();
}

}  // namespace

NetLink::~NetLink() { close(); }

bool NetLink::start(std::string& error)
{
    // A NetLink can be used again: whatever link was open says goodbye first.
    close();
    if (!useLibrary()) {
        error = "the network library could not start";
        return false;
    }
    // Counting starts here, so the time before the link opened is not taken for time away.
    lastLook_ = Clock::tick();
    recentAway_ = 0;
    recentAwayEnded_ = lastLook_;
    longestAway_ = 0;
    return true;
}

bool NetLink::host(uint16_t port, std::string& error)
{
    if (!start(error))
        return false;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    // The two zeros set no limit on bandwidth in either direction.
    host_ = enet_host_create(&address, HostPeers, Channels, 0, 0);
    if (host_ == nullptr) {
        // close() does nothing while host_ is null, so the library use that start() took is given
        // back here.
        leaveLibrary();
        error = "port " + std::to_string(port) + " cannot be opened: another program may be using it";
        return false;
    }
    // Asked for any port, the system chose one.
    enet_socket_get_address(host_->socket, &host_->address);
    hosting_ = true;
    return true;
}

bool NetLink::join(std::string_view text, std::string& error)
{
    std::string name;
    uint16_t port = 0;
    // The text is checked before start(), so a mistyped address leaves a link already open
    // untouched.
    if (!parseAddress(text, name, port, error))
        return false;
    ENetAddress address{};
    address.port = port;
    if (name.find(':') != std::string::npos) {
        error = "'" + name + "' is an IPv6 address, and this game's network library reaches IPv4 addresses only";
        return false;
    }
    if (!start(error))
        return false;
    // Looks the name up and blocks until that is answered. The earlier link is already closed by
    // then.
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        leaveLibrary();
        error = "the address '" + name + "' is not known";
        return false;
    }
    host_ = enet_host_create(nullptr, 1, Channels, 0, 0);
    if (host_ == nullptr) {
        leaveLibrary();
        error = "no network connection could be made";
        return false;
    }
    // This only begins the handshake; poll() reports Joined once the host has answered.
    ENetPeer* peer = enet_host_connect(host_, &address, Channels, 0);
    if (peer == nullptr) {
        // host_ exists by now, so close() both destroys it and gives the library back.
        close();
        error = "no network connection could be made";
        return false;
    }
    // The first number, zero, keeps ENet's default limit on resends.
    enet_peer_timeout(peer, 0, SilenceMs, LibraryGiveUpMs);
    ends_[0].peer = peer;
    // The silence rule runs from the attempt itself, so a host that never answers ends in Gone
    // without a Joined before it.
    ends_[0].lastHeard = Clock::tick();
    hosting_ = false;
    return true;
}

void NetLink::close()
{
    if (host_ == nullptr)
        return;
    bool waiting = false;
    for (End& end : ends_)
        if (end.peer != nullptr && end.joined) {
            // Lets packets already queued go out before the goodbye, where a plain disconnect
            // would discard them.
            enet_peer_disconnect_later(end.peer, 0);
            waiting = true;
        }
    // Bounded: a goodbye that is not taken up in time is left to the other's silence.
    const uint32_t started = Clock::tick();
    ENetEvent event;
    while (waiting && ticksBetween(started, Clock::tick()) < static_cast<int32_t>(GoodbyeWaitMs)) {
        const int got = enet_host_service(host_, &event, 10);
        if (got < 0)
            break;
        // A received packet belongs to the caller, even when nobody will read it any more.
        if (got > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        waiting = false;
        for (const End& end : ends_)
            waiting = waiting || (end.peer != nullptr && end.peer->state != ENET_PEER_STATE_DISCONNECTED);
    }
    // The peers live inside the host, so the pointers in ends_ dangle until the loop below clears
    // them. The library may only be left after this.
    enet_host_destroy(host_);
    host_ = nullptr;
    for (int32_t k = 0; k < MaxEnds; ++k)
        forget(k);
    leaveLibrary();
}

int32_t NetLink::endOf(_ENetPeer* peer) const
{
    for (int32_t k = 0; k < MaxEnds; ++k)
        if (ends_[static_cast<std::size_t>(k)].peer == peer)
            return k;
    return -1;
}

// Frees the slot and clears its numbering and gates for the next joiner. ENet is told nothing, so
// the peer must be reset, disconnected or destroyed by the caller.
void NetLink::forget(int32_t end) { ends_[static_cast<std::size_t>(end)] = End{}; }

void NetLink::poll(std::vector<Event>& events, uint32_t waitMs)
{
    if (host_ == nullptr)
        return;
    const uint32_t looked = Clock::tick();
    const auto away = static_cast<uint32_t>(std::max(0, ticksBetween(lastLook_, looked)));
    longestAway_ = std::max(longestAway_, away);
    // Keeps the longest recent gap: after one of 900 ms, gaps of 16 ms leave it standing until it
    // is older than RecentAwayMs, and then the next gap replaces it whatever its length.
    if (away >= recentAway_ || ticksBetween(recentAwayEnded_, looked) > static_cast<int32_t>(RecentAwayMs)) {
        recentAway_ = away;
        recentAwayEnded_ = looked;
    }
    // Taken before any waiting below, so time spent in waitMs counts towards the next gap.
    lastLook_ = looked;
    ENetEvent event;
    uint32_t wait = waitMs;
    const uint32_t gateKinds = hosting_ ? PacketGate::FromJoiner : PacketGate::FromHost;
    while (enet_host_service(host_, &event, wait) > 0) {
        // Only the first call may wait; the rest empty what has already arrived.
        wait = 0;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            int32_t end = endOf(event.peer);
            if (hosting_ && end < 0) {
                // Joiners are ends 1 to 3, the lowest free first.
                for (int32_t k = 1; k < MaxEnds && end < 0; ++k)
                    if (ends_[static_cast<std::size_t>(k)].peer == nullptr)
                        end = k;
                if (end < 0) {
                    enet_peer_reset(event.peer);
                    break;
                }
                ends_[static_cast<std::size_t>(end)].peer = event.peer;
                enet_peer_timeout(event.peer, 0, SilenceMs, LibraryGiveUpMs);
            }
            if (end < 0)
                break;
            End& e = ends_[static_cast<std::size_t>(end)];
            e.joined = true;
            e.lastHeard = Clock::tick();
            e.gates = {PacketGate(gateKinds), PacketGate(gateKinds)};
            events.push_back(Event{Event::Kind::Joined, end, {}});
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            const int32_t end = endOf(event.peer);
            if (end >= 0 && event.channelID < Channels) {
                End& e = ends_[static_cast<std::size_t>(end)];
                // Set before the gate decides, so a packet it turns away still counts as a sign of
                // life.
                e.lastHeard = Clock::tick();
                Event in{Event::Kind::Packet, end, {}};
                if (e.gates[event.channelID].admit(event.packet->data, event.packet->dataLength, in.packet))
                    events.push_back(in);
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            const int32_t end = endOf(event.peer);
            // A peer given up by drop() has no end any more, so its disconnect raises no Gone.
            if (end >= 0) {
                forget(end);
                events.push_back(Event{Event::Kind::Gone, end, {}});
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
    // ENet hears its own pings; an end whose game says nothing is gone all the same.
    const uint32_t now = Clock::tick();
    // Judged after the queue is emptied: when this machine was held up, packets that waited
    // meanwhile renew lastHeard first.
    for (int32_t k = 0; k < MaxEnds; ++k) {
        End& e = ends_[static_cast<std::size_t>(k)];
        if (e.peer != nullptr && ticksBetween(e.lastHeard, now) > static_cast<int32_t>(SilenceMs)) {
            // A reset raises no disconnect event here, so Gone is added by hand and comes once.
            enet_peer_reset(e.peer);
            forget(k);
            events.push_back(Event{Event::Kind::Gone, k, {}});
        }
    }
}

void NetLink::send(int32_t end, const NetPacket& packet, Channel channel)
{
    if (!connected(end))
        return;
    End& e = ends_[static_cast<std::size_t>(end)];
    const auto c = static_cast<std::size_t>(channel);
    NetPacket numbered = packet;
    // Each end and channel has its own count. A number is used up even if the packet then fails to
    // encode.
    numbered.sequence = ++e.sent[c];
    const std::vector<uint8_t> bytes = numbered.encode();
    if (bytes.empty())
        return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                       channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet owns the packet once it is queued; only a refused one is ours to destroy.
    if (p != nullptr && enet_peer_send(e.peer, static_cast<enet_uint8>(c), p) != 0)
        enet_packet_destroy(p);
}

void NetLink::drop(int32_t end)
{
    if (end < 0 || end >= MaxEnds || ends_[static_cast<std::size_t>(end)].peer == nullptr)
        return;
    enet_peer_disconnect_later(ends_[static_cast<std::size_t>(end)].peer, 0);
    // Sends at once, without waiting for the next poll().
    if (host_ != nullptr)
        enet_host_flush(host_);
    // What was sent goes out; the end is no longer ours.
    ends_[static_cast<std::size_t>(end)].peer->data = nullptr;
    forget(end);
}

bool NetLink::connected(int32_t end) const
{
    return end >= 0 && end < MaxEnds && ends_[static_cast<std::size_t>(end)].peer != nullptr &&
           ends_[static_cast<std::size_t>(end)].joined;
}

uint16_t NetLink::port() const { return host_ != nullptr ? host_->address.port : 0; }

uint32_t NetLink::roundTripMs(int32_t end) const
{
    // ENet's smoothed average, not the latest trip.
    return connected(end) ? ends_[static_cast<std::size_t>(end)].peer->roundTripTime : 0;
}

uint32_t NetLink::recentAwayMs() const
{
    return ticksBetween(recentAwayEnded_, Clock::tick()) <= static_cast<int32_t>(RecentAwayMs) ? recentAway_ : 0;
}

uint64_t NetLink::turnedAway() const
{
    uint64_t n = 0;
    // Counts only the present ends: one that is forgotten takes its figures with it.
    for (const End& e : ends_)
        n += e.gates[0].dropped() + e.gates[1].dropped();
    return n;
}

bool NetLink::parseAddress(std::string_view text, std::string& host, uint16_t& port, std::string& error)
{
    port = NetPacket::DefaultPort;
    std::string_view name = text;
    std::string_view portText;
    // "[::1]:5000" gives the name "::1" and port 5000; "[::1]" keeps the default port.
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || (close + 1 < text.size() && text[close + 1] != ':')) {
            error = "'" + std::string(text) + "' is no address: an IPv6 address is written [ADDRESS]:PORT";
            return false;
        }
        name = text.substr(1, close - 1);
        if (close + 1 < text.size())
            portText = text.substr(close + 2);
    } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        // Two colons or more: an IPv6 address without a port.
        if (text.find(':', colon + 1) == std::string_view::npos) {
            name = text.substr(0, colon);
            portText = text.substr(colon + 1);
        }
    }
    if (name.empty()) {
        error = "'" + std::string(text) + "' names no machine";
        return false;
    }
    // Catches "name:", while a bare "fe80::1" passes because its colons belong to the name.
    if (text.find(':') != std::string_view::npos && portText.empty() && name.find(':') == std::string_view::npos) {
        error = "'" + std::string(text) + "' has no port after its colon";
        return false;
    }
    if (!portText.empty()) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // The whole text must be digits: "80x" stops early, "+80" does not start, and a number too
        // large for unsigned sets ec.
        if (ec != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535) {
            error = "'" + std::string(portText) + "' is no port: a port is a number from 1 to 65535";
            return false;
        }
        port = static_cast<uint16_t>(value);
    }
    host = std::string(name);
    return true;
}

std::string NetLink::machineName()
{
    // Zeroed, and one byte is held back below, so a cut-off name still ends in a null.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "somewhere";
    // Works byte by byte, so a letter of two bytes in UTF-8 shows as two question marks.
    std::string shown;
    // Only what the others' screens can show, and no longer than a packet carries.
    for (const char* c = name; *c != '\0' && shown.size() < NetPacket::MaxName; ++c)
        shown += *c >= ' ' && *c <= '~' ? *c : '?';
    return shown;
}
