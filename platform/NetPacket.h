#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PadCommand.h"

// What machines playing together say to one another, one record for every
// kind of packet (only the kind's own fields are sent), and its bytes on the
// wire: little-endian, behind a two-byte mark, the kind and the sender's
// rising sequence number.
struct NetPacket {
    enum class Kind : uint8_t { Hello = 1, Welcome, Start, Commands, Hash, Left, Goodbye };
    // Why a machine says goodbye; the last is the highest.
    enum class Reason : uint8_t { Leaving, VersionDiffers, Full, AlreadyStarted, HostEnded, StatesDiffer };
    static constexpr Reason LastReason = Reason::StatesDiffer;

    // Raised whenever the bytes of a packet change, so that builds which
    // would misread each other refuse to play together.
    static constexpr uint16_t Protocol = 2;
    static constexpr uint16_t DefaultPort = 7777;
    // Kept under the smallest path's payload, so that no packet is split.
    static constexpr std::size_t MaxBytes = 1200;
    static constexpr int MaxMachines = 4;
    static constexpr int MaxSlots = 4;
    static constexpr std::size_t MaxName = 32;
    static constexpr std::size_t MaxVersion = 32;
    // The most frames of one machine's commands a packet carries.
    static constexpr int MaxRun = 32;

    struct Machine {
        std::string name;
        uint8_t people = 0;
        bool operator==(const Machine&) const = default;
    };
    // Frames [first, first + count) of one machine's people, slot by slot.
    struct Run {
        uint8_t machine = 0;
        uint8_t people = 0;
        uint32_t first = 0;
        uint8_t count = 0;
        std::array<std::array<PadCommand, MaxSlots>, MaxRun> frames{};
        bool operator==(const Run&) const = default;
    };

    Kind kind = Kind::Goodbye;
    uint32_t sequence = 0;

    // Hello: the joiner's protocol and game version, its name and how many
    // people play at it. Goodbye(VersionDiffers) carries the host's version.
    uint16_t protocol = Protocol;
    std::string gameVersion;
    std::string name;
    uint8_t people = 0;

    // Welcome: everyone who has joined so far in joining order, the host
    // first, and which of them the receiver is.
    uint8_t you = 0;
    uint8_t machineCount = 0;
    std::array<Machine, MaxMachines> machines{};

    // Start: the dice, the first tick, the computer players, the frames of
    // input delay and the wins that take the cup; the seats are the last Welcome's.
    uint32_t gameSeed = 0;
    uint32_t startTick = 0;
    uint8_t computerPlayers = 0;
    uint8_t inputDelay = 0;
    uint8_t winsNeeded = 0;

    // Commands: the sender's frame and how far it is ahead of the receiver
    // by its own count, the first frame it still lacks of each machine (so
    // that the receiver sends it from there), and what it has to give.
    // `end`, from the host: the session ends before that frame on every
    // machine; from a joiner: it has played and recorded every frame before
    // it. NoEnd until then.
    static constexpr uint32_t NoEnd = UINT32_MAX;
    uint32_t frame = 0;
    int16_t advantage = 0;
    uint32_t end = NoEnd;
    std::array<uint32_t, MaxMachines> lacking{};
    uint8_t runCount = 0;
    std::array<Run, MaxMachines> runs{};

    // Hash: the digest of the state after `frame` frames, of `machine`.
    uint64_t hash = 0;
    // Left: `machine` is gone; its people send nothing from `frame` on.
    // Hash too: whose digest.
    uint8_t machine = 0;
    // Left: its players are the computer's from then on, as the host chose;
    // otherwise they stand still.
    bool toComputer = false;

    // Goodbye.
    Reason reason = Reason::Leaving;

    bool operator==(const NetPacket&) const = default;

    // The bytes to send; empty when a field is out of its bounds.
    std::vector<uint8_t> encode() const;
    // False, leaving `out` unspecified, for anything that is not one whole
    // packet of this protocol within its bounds.
    static bool decode(const uint8_t* bytes, std::size_t size, NetPacket& out);
};
