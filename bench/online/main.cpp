// Online play measured over a simulated link: two machines (and four at the
// longest round trip) with a person each and computer players, their people
// pushing at random, at round trips of 0, 50 and 150 ms with a little jitter
// and loss, one machine's clock a little fast. For each: how often and how
// deep the match is rewound, what a pass of the loop costs, how often a
// machine waits, and the largest jump a player makes when a rewind corrects him;
// and at 150 ms, the bytes a machine sends and how long a press takes to be seen.
//   build/blastpit_online_bench [FRAMES]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/FramePacer.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "support/OnlineRig.h"

namespace {

struct Measure {
    const char* name;
    int32_t machines;
    uint32_t roundTripMs;
};

constexpr uint32_t FeltRoundTripMs = 150;
constexpr double LossAtFelt = 0.02;
// IPv4 (20), UDP (8), ENet's header with its sent time (4) and an unreliable send's command (8).
constexpr uint64_t WireBytesPerPacket = 40;
constexpr double FrameMs = FramePacer::MinimumFrameMs;

// As the host chooses it: about one way's worth, at most three frames.
int32_t delayFor(uint32_t roundTripMs) { return static_cast<int32_t>(std::min<uint32_t>(3, (roundTripMs + 15) / 16)); }

}  // namespace

int main(int argc, char** argv)
{
    const uint32_t frames = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 6000;
    // The frame step reads the devices through the input system, which each frame's commands stand in for.
    InputScript devices{};
    InputDevices::useScript(&devices);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "run it in the build folder, beside img/\n");
        return 1;
    }
    struct Felt {
        const char* name;
        double bytesPerSecond;
        double wirePerSecond;
        double hereMs;
        double othersMs;
        double longestMs;
    };
    std::vector<Felt> felt;
    const Measure measures[] = {{"2 machines, 0 ms", 2, 0},     {"2 machines, 50 ms", 2, 50},
                                {"2 machines, 150 ms", 2, 150}, {"4 machines, 0 ms", 4, 0},
                                {"4 machines, 50 ms", 4, 50},   {"4 machines, 150 ms", 4, 150}};
    std::printf("%-20s %5s %9s %9s %8s %9s %9s %9s %8s %8s %9s %9s\n", "link (round trip)", "delay", "rewinds%",
                "depth", "deepest", "pass us", "worst us", "replayed", "waits%", "stalls%", "raw px", "seen px");
    for (const Measure& m : measures) {
        RigCase rig;
        rig.name = m.name;
        rig.seats.machines = m.machines;
        for (int32_t k = 0; k < m.machines; ++k)
            rig.seats.people[static_cast<std::size_t>(k)] = 1;
        rig.seats.computerPlayers = 4 - m.machines > 0 ? std::min(2, 4 - m.machines) : 0;
        rig.faults = {m.roundTripMs / 2, m.roundTripMs > 0 ? 4u : 0u, LossAtFelt, 0.01};
        rig.inputDelay = delayFor(m.roundTripMs);
        rig.passUs = {8000, 7960, 8000, 8040};
        rig.frames = frames;
        rig.seed = 20270104;
        // People who walk about more than they bomb, so that they live long enough to be corrected.
        rig.bombEvery = 120;
        OnlineRig online(rig);
        if (!online.run()) {
            std::printf("%-20s did not finish\n", m.name);
            continue;
        }
        // The joiner: it hears the others last (through the host, at four).
        const int k = m.machines - 1;
        const RollbackSession::Stats& s = online.machine(k).stats();
        const double played = static_cast<double>(s.framesPlayed);
        const double passes = static_cast<double>(online.passes(k));
        // The corrections: the largest on any machine.
        double raw = 0, seen = 0;
        for (int j = 0; j < m.machines; ++j) {
            raw = std::max(raw, online.machine(j).stats().largestCorrection);
            seen = std::max(seen, online.machine(j).stats().largestJump);
        }
        std::printf("%-20s %5d %8.1f%% %9.1f %8d %9.1f %9.0f %9.2f %7.2f%% %7.2f%% %9.1f %9.1f\n", m.name,
                    rig.inputDelay, 100.0 * static_cast<double>(s.rewinds) / played,
                    s.rewinds > 0 ? static_cast<double>(s.framesReplayed) / static_cast<double>(s.rewinds) : 0.0,
                    s.deepestRewind, online.passTimeUs(k) / passes, online.worstPassUs(k),
                    static_cast<double>(s.framesReplayed) / played, 100.0 * static_cast<double>(s.waitsAhead) / passes,
                    100.0 * static_cast<double>(s.waitsStalled) / passes, raw, seen);
        if (m.roundTripMs == FeltRoundTripMs) {
            // Per machine: the most any one sends (the host, who passes on the others' commands).
            const SimLink& link = online.link();
            const double seconds = static_cast<double>(online.elapsedUs()) / 1e6;
            double most = 0, mostWire = 0, others = 0, longest = 0;
            for (int j = 0; j < m.machines; ++j) {
                const auto jj = static_cast<std::size_t>(j);
                most = std::max(most, static_cast<double>(link.bytesFrom[jj]) / seconds);
                mostWire = std::max(
                    mostWire,
                    static_cast<double>(link.bytesFrom[jj] + WireBytesPerPacket * link.packetsFrom[jj]) / seconds);
                if (j > 0) {
                    others += online.pressToPictureUs(j) / 1000.0 / (m.machines - 1);
                    longest = std::max(longest, online.longestPressToPictureUs(j) / 1000.0);
                }
            }
            felt.push_back({m.name, most, mostWire, online.pressToPictureUs(0) / 1000.0, others, longest});
        }
    }
    std::printf("\nat %u ms round trip and %.0f%% loss: bytes a second sent by the busiest machine, and the time from "
                "a press on the host to the picture that shows it\n",
                FeltRoundTripMs, 100.0 * LossAtFelt);
    std::printf("%-20s %9s %9s %16s %16s %12s\n", "link (round trip)", "B/s game", "B/s wire", "here frames/ms",
                "others frames/ms", "longest ms");
    for (const Felt& f : felt)
        std::printf("%-20s %9.0f %9.0f %7.1f / %6.1f %7.1f / %6.1f %12.0f\n", f.name, f.bytesPerSecond, f.wirePerSecond,
                    f.hereMs / FrameMs, f.hereMs, f.othersMs / FrameMs, f.othersMs, f.longestMs);
    std::printf("B/s game: the game's packets; B/s wire: with UDP, IPv4 and ENet's headers (%u bytes a packet, "
                "acknowledgements and pings left out); here: the input delay on the pressing machine; others: input "
                "delay, one way of the link and the rewind, on the other machines (mean and longest); a frame is "
                "%.0f ms\n",
                static_cast<unsigned>(WireBytesPerPacket), FrameMs);
    std::printf(
        "rewinds%%: passes that rewound; depth: frames played again per rewind; replayed: frames played "
        "again per frame played; waits%%: passes a machine waited for the others to catch up; stalls%%: "
        "passes it waited for their commands; raw: the largest correction of a player's position in the match; seen: "
        "the most a drawn player moves in one frame beyond his own walk, the correction being eased out\n");
    return 0;
}
