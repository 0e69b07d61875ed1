/*
 * Plays several rollback sessions against each other in one process, on simulated time counted in
 * microseconds. run() starts the sessions, then keeps picking the machine whose next pass is due
 * first and gives it one pass(). A pass takes in the packets due from the link, moves the session
 * on with input from push(), and sends its commands and hashes back into the link. The real clock
 * only measures what a pass costs and decides nothing. Closing, leaving and timing state is not
 * reset, so a rig serves for one run().
 */
#include "support/OnlineRig.h"

#include <algorithm>
#include <chrono>

#include "flow/Replays.h"

namespace {

constexpr uint32_t RigStartTick = 1000;

}  // namespace

OnlineRig::OnlineRig(const RigCase& rig, const std::string& replayFolder)
    : rig_(rig), folder_(replayFolder), link_(rig.faults, rig.seed), dice_(rig.seed)
{
    // The per-machine arrays hold four entries, so seats.machines must not go above 4.
    for (int k = 0; k < rig_.seats.machines; ++k) {
        sessions_.push_back(std::make_unique<RollbackSession>());
        writers_.push_back(std::make_unique<ReplayWriter>());
    }
}

double OnlineRig::pressToPictureUs(int k) const
{
    const auto kk = static_cast<std::size_t>(k);
    return pictures_[kk] > 0 ? pictureUs_[kk] / static_cast<double>(pictures_[kk]) : 0.0;
}

std::string OnlineRig::replayPath(int k) const { return folder_ + "/machine-" + std::to_string(k) + ".replay"; }

// What a person holds stays in holding_ between calls: a direction is kept until a one in twelve
// roll picks anew, while Bomb and Detonate are rolled afresh each time.
std::array<PadCommand, NetPacket::MaxSlots> OnlineRig::push(int machine)
{
    // Each person turns now and then and presses the buttons at random; Start never, so no one pauses.
    static constexpr uint8_t Turns[5] = {0, PadCommand::Up, PadCommand::Down, PadCommand::Left, PadCommand::Right};
    auto& hands = holding_[static_cast<std::size_t>(machine)];
    // The script is asked by the session's own frame number, not by pass, so a skipped pass skips
    // none of its frames.
    if (rig_.script != nullptr) {
        for (int s = 0; s < rig_.seats.people[static_cast<std::size_t>(machine)]; ++s)
            hands[static_cast<std::size_t>(s)] = rig_.script(machine, s, this->machine(machine).frame());
        return hands;
    }
    for (int s = 0; s < rig_.seats.people[static_cast<std::size_t>(machine)]; ++s) {
        PadCommand& c = hands[static_cast<std::size_t>(s)];
        uint8_t walk = c.bits & (PadCommand::Up | PadCommand::Down | PadCommand::Left | PadCommand::Right);
        if (dice_() % 12 == 0)
            walk = Turns[dice_() % 5];
        // Nobody wants to quit: in the menus they only confirm, and so go on to the next match.
        const Scene& scene = this->machine(machine).match().scene;
        if (scene.is(SceneState::Title) || scene.is(SceneState::Result))
            walk = 0;
        c.bits = static_cast<uint8_t>(walk | (dice_() % rig_.bombEvery == 0 ? PadCommand::Bomb : 0) |
                                      (dice_() % 15 == 0 ? PadCommand::Detonate : 0));
    }
    return hands;
}

// Packets are received before the session moves on and sent after it, so a pass plays with the
// newest commands and what it sends includes its own.
void OnlineRig::pass(int k, uint64_t nowUs)
{
    RollbackSession& session = machine(k);
    const auto started = std::chrono::steady_clock::now();
    for (const auto& [from, packet] : link_.deliver(nowUs, k))
        session.receive(from, packet);
    const bool closed = k == 0 && rig_.hostClosesAt > 0 && session.frame() >= rig_.hostClosesAt;
    // closedAtUs_ doubles as the flag that the end has been set, so endAt() is called once, with
    // the host's first frame still without commands.
    if (closed && closedAtUs_ == 0) {
        closedAtUs_ = nowUs;
        session.endAt(session.lacking(0));
    }
    // push() is called only when the session advances, so a machine that settles or plays out
    // draws nothing from the shared dice.
    if (closed)
        session.playOut();
    else if (session.frame() < rig_.frames && !session.quitAsked())
        session.advance(push(k));
    else
        session.settle();
    // Covers receiving and playing only; the bookkeeping and sending below are not measured.
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    // The host's own frames are pressed as they are known to it; each is in
    // the picture once a machine has both played that frame and known it.
    if (k == 0)
        while (pressedAt_.size() < session.lacking(0))
            pressedAt_.push_back(nowUs);
    const auto kk = static_cast<std::size_t>(k);
    // A frame counts as shown once the host's commands for it are known, this machine has played
    // it, and its press time is recorded. With 12 known, 10 played and 15 recorded, shown is 10
    // and frames 0 to 9 count.
    const uint32_t shown = std::min<uint32_t>(
        {session.lacking(0), session.frame(), static_cast<uint32_t>(pressedAt_.size())});
    // shownUpTo_ keeps its place between passes, so each frame is measured once per machine. The
    // subtraction cannot wrap, as run() never hands out an earlier time than before.
    for (; shownUpTo_[kk] < shown; ++shownUpTo_[kk]) {
        const auto waited = static_cast<double>(nowUs - pressedAt_[shownUpTo_[kk]]);
        pictureUs_[kk] += waited;
        longestPictureUs_[kk] = std::max(longestPictureUs_[kk], waited);
        ++pictures_[kk];
    }
    passTimeUs_[static_cast<std::size_t>(k)] += us;
    worstPassUs_[static_cast<std::size_t>(k)] = std::max(worstPassUs_[static_cast<std::size_t>(k)], us);
    ++passes_[static_cast<std::size_t>(k)];
    // The events are copied out and then cleared, so the next pass does not add them to heard_
    // again.
    for (const FrameSounds::Event& e : session.sounds().events())
        heard_[static_cast<std::size_t>(k)].push_back(e);
    session.sounds().clear();
    // Taken once, before the loop, so that every link gets the same hashes.
    const std::vector<NetPacket> hashes = session.takeHashes();
    for (const int32_t end : session.links()) {
        link_.send(nowUs, k, end, session.commandsFor(end));
        for (const NetPacket& hash : hashes)
            link_.send(nowUs, k, end, hash);
    }
}

// Asked after every turn in run(), whichever machine had it. The hand-over ends when the host and
// all its links have ended, or else when handOverMs is over: 3000 would mean 3,000,000 simulated
// microseconds after closing.
bool OnlineRig::hostLeaves(uint64_t nowUs)
{
    RollbackSession& host = machine(0);
    if (closedAtUs_ == 0)
        return false;
    bool all = host.ended();
    for (const int32_t j : host.links())
        all = all && host.linkEnded(j);
    if (!all && nowUs - closedAtUs_ < 1000ull * rig_.handOverMs)
        return false;
    handOverUs_ = nowUs - closedAtUs_;
    return true;
}

bool OnlineRig::run()
{
    const OnlineSeats& seats = rig_.seats;
    for (int k = 0; k < seats.machines; ++k) {
        // Only the seed can differ between the machines' headers, by one, for the machine named in
        // giveOtherDice().
        const uint32_t seed = rig_.seed + (k == otherDice_ ? 1u : 0u);
        const ReplayHeader header = Replays::headerFor("rig", seats.seating(), GameOptions{}, seed, RigStartTick);
        machine(k).start(header, seats, k, rig_.inputDelay);
        if (!folder_.empty()) {
            std::string error;
            // A replay that cannot be opened also makes run() return false, before any pass is
            // played.
            if (!writers_[static_cast<std::size_t>(k)]->open(replayPath(k), header, error))
                return false;
            machine(k).record(writers_[static_cast<std::size_t>(k)].get());
        }
    }
    // The joiners start as the host's start reaches them.
    std::array<uint64_t, 4> next{};
    for (int k = 1; k < seats.machines; ++k)
        next[static_cast<std::size_t>(k)] = 1000ull * rig_.faults.delayMs;
    // Three times the nominal 8 ms a frame, plus ten seconds: 2000 frames give 58,000,000, or 58
    // simulated seconds.
    const uint64_t limitUs = 3ull * rig_.frames * 8000ull + 10'000'000ull;
    for (;;) {
        // The earliest machine goes next, and a tie goes to the lower number. This keeps simulated
        // time from running backwards across machines.
        int k = 0;
        for (int m = 1; m < seats.machines; ++m)
            if (next[static_cast<std::size_t>(m)] < next[static_cast<std::size_t>(k)])
                k = m;
        const uint64_t now = next[static_cast<std::size_t>(k)];
        if (now > limitUs)
            return false;
        // A machine that is gone still has its turns, only without a pass; those turns are what
        // measures its silence here.
        const bool gone = k == rig_.leaver && machine(k).frame() >= rig_.leavesAt;
        if (gone && silentSince_ == 0)
            silentSince_ = now;
        if (gone && !letGo_ && now - silentSince_ >= 3'000'000ull) {
            letGo_ = true;
            NetPacket left;
            left.kind = NetPacket::Kind::Left;
            left.machine = static_cast<uint8_t>(k);
            // The first frame the host lacks from the leaver. The host applies the same frame and
            // the same toComputer choice that it sends to the others.
            left.frame = machine(0).lacking(k);
            left.toComputer = rig_.leaverToComputer;
            machine(0).machineLeft(k, left.frame, left.toComputer);
            for (const int32_t end : machine(0).links())
                link_.send(now, 0, end, left);
        }
        // The counter moves only once starvedFrom is reached, as the conditions before it stop the
        // evaluation. With starvedEvery 4, turns 0, 4 and 8 run and those between are skipped.
        const bool starved = k == rig_.starved && machine(k).frame() >= rig_.starvedFrom &&
                             starvedPasses_++ % rig_.starvedEvery != 0;
        if (!gone && !starved)
            pass(k, now);
        // Moved on even when the pass was skipped, or the same machine would be picked again at
        // the same time for ever.
        next[static_cast<std::size_t>(k)] += rig_.passUs[static_cast<std::size_t>(k)];
        if (hostLeaves(now))
            break;
        bool done = true;
        // The leaver is left out, as its confirmed frame stops moving once it gets no more passes.
        for (int m = 0; m < seats.machines; ++m)
            done = done && (m == rig_.leaver || machine(m).confirmedFrame() >= rig_.frames || machine(m).quitAsked());
        if (done)
            break;
    }
    // The latest time any machine in use is due next, so it includes the gap after that machine's
    // last turn. A run that returned false leaves it at 0.
    elapsedUs_ = *std::max_element(next.begin(), next.begin() + seats.machines);
    for (auto& writer : writers_)
        if (writer->isOpen())
            writer->finish();
    return true;
}
