/*
 * Plays a match ahead on guessed commands and repairs it when the real ones arrive. receive()
 * stores incoming commands and marks in rewindFrom_ the earliest played frame they change; the
 * next pass() or settle() replays from there, then confirms the frames for which everybody's
 * commands are in. Confirmed frames are final, so a rewind has to finish before confirmUpTo()
 * runs. States and command records live in two rings indexed by frame number, and the limits on
 * prediction and storage keep entries still needed from being overwritten. commandsFor() repeats
 * commands until the other end reports having them.
 */
#include "flow/RollbackSession.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramValues.h"
#include "flow/ReplayWriter.h"
#include "flow/Replays.h"
#include "platform/Renderer.h"

namespace {

// Being the largest value, it loses every std::min and lies past any real frame, so leftAt_ and
// rewindFrom_ need no separate flag for "not set".
constexpr uint32_t Never = UINT32_MAX;
// The digests kept to compare with the others', a few seconds' worth.
constexpr std::size_t DigestsKept = 16;
// Commands are taken only this far past the last confirmed frame, so that
// the ring still holds every frame a rewind or a late joiner needs.
constexpr uint32_t StoreAhead = RollbackSession::InputRing / 2;

// The events of `asked` not yet in `heard`, counted alike events by alike,
// in the order asked; they are added to `heard` and to `into`.
void playMissing(const std::vector<FrameSounds::Event>& asked, std::vector<FrameSounds::Event>& heard,
                 FrameSounds& into)
{
    // The n-th event of a kind is played only if fewer than n of that kind were heard. Asked A, A,
    // B with one A heard, the first A is skipped, and the second A and B are played.
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const FrameSounds::Event& e = asked[i];
        const auto upToHere = std::count(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(i) + 1, e);
        if (std::count(heard.begin(), heard.end(), e) >= upToHere)
            continue;
        heard.push_back(e);
        into.add(e);
    }
}

}  // namespace

RollbackSession::RollbackSession() : states_(std::make_unique<std::array<MatchState, StateRing>>()) {}

void RollbackSession::start(const ReplayHeader& header, const OnlineSeats& seats, int32_t ownMachine,
                            int32_t inputDelay)
{
    seats_ = seats;
    own_ = ownMachine;
    delay_ = std::clamp(inputDelay, 0, MaxInputDelay);
    startTick_ = header.startTick;
    frame_ = 0;
    confirmed_ = 0;
    playedUpTo_ = 0;
    rewindFrom_ = Never;
    frames_.assign(InputRing, FrameRecord{});
    for (int32_t m = 0; m < NetPacket::MaxMachines; ++m) {
        const auto k = static_cast<std::size_t>(m);
        // The first frames, before anyone's first commands act, hold nothing.
        known_[k] = static_cast<uint32_t>(delay_);
        leftAt_[k] = Never;
        leftToComputer_[k] = false;
        heardFrame_[k] = 0;
        theirAdvantage_[k] = 0;
        heard_[k] = false;
        // Nobody sends the blank opening frames, so each end is taken to have them. With a delay
        // of 2 the first command sent is for frame 2.
        theyLack_[k].fill(static_cast<uint32_t>(delay_));
        theirEnd_[k] = NetPacket::NoEnd;
    }
    sinceWait_ = 0;
    ownDigests_.clear();
    theirDigests_.clear();
    hashesDue_.clear();
    toPlay_.clear();
    quitAsked_ = false;
    end_ = NetPacket::NoEnd;
    showing_ = true;
    statesDiffer_ = false;
    differingFrame_ = 0;
    stats_ = Stats{};
    easing_.reset();
    Replays::startSession(state(0), header);
}

int32_t RollbackSession::machineOf(int32_t slot) const
{
    // firstSlot(m + 1) serves as the end of machine m's slots. A slot past them all gives -1, for
    // which commandFor() returns an empty command.
    for (int32_t m = 0; m < seats_.machines; ++m)
        if (slot < seats_.firstSlot(m + 1))
            return m;
    return -1;
}

bool RollbackSession::known(int32_t machine, uint32_t f) const
{
    if (machine < 0 || machine >= seats_.machines)
        return true;
    const auto k = static_cast<std::size_t>(machine);
    return f < known_[k] || f >= leftAt_[k];
}

// Gives the real command where it is known and a guess where it is not. With known_ at 10, frame
// 13 takes the command of frame 9; with known_ at 0 there is none to hold, and 0 - 1 would wrap
// around.
PadCommand RollbackSession::commandFor(int32_t slot, uint32_t f) const
{
    const int32_t m = machineOf(slot);
    if (m < 0)
        return {};
    const auto k = static_cast<std::size_t>(m);
    // This has to be tested first: no command is taken from leftAt_ on, and the last one sent
    // would otherwise be held for the rest of the match.
    if (f >= leftAt_[k])
        return leftToComputer_[k] ? PadCommand{PadCommand::Computer} : PadCommand{};
    if (f < known_[k])
        return record(f).sent[static_cast<std::size_t>(slot)];
    // Not come yet: what that person last did is held on.
    return known_[k] == 0 ? PadCommand{} : record(known_[k] - 1).sent[static_cast<std::size_t>(slot)];
}

uint32_t RollbackSession::allKnownBefore() const
{
    // A machine that has left stops counting once its commands up to leftAt_ are in. With known_
    // at 12 and 9, and a third machine gone at 7 with all before it known, the result is 9. If no
    // machine limits it the result is Never, so callers cap it with frame_.
    uint32_t end = Never;
    for (int32_t m = 0; m < seats_.machines; ++m) {
        const auto k = static_cast<std::size_t>(m);
        if (known_[k] < leftAt_[k])
            end = std::min(end, known_[k]);
    }
    return end;
}

uint32_t RollbackSession::lacking(int32_t machine) const
{
    return machine >= 0 && machine < NetPacket::MaxMachines ? known_[static_cast<std::size_t>(machine)] : 0;
}

// A joiner names its end only once ended() holds there, so equal values mean it has confirmed
// everything up to this same end.
bool RollbackSession::linkEnded(int32_t link) const
{
    return link >= 0 && link < seats_.machines && end_ != NetPacket::NoEnd &&
           theirEnd_[static_cast<std::size_t>(link)] == end_;
}

// The first end given stands and later calls change nothing, so hearing it again in every packet
// does no harm. Asked for 90 with 95 confirmed, the end becomes 95.
void RollbackSession::endAt(uint32_t frame)
{
    // What is confirmed stays so: an end is never before it.
    if (end_ == NetPacket::NoEnd)
        end_ = std::max(frame, confirmed_);
}

std::vector<int32_t> RollbackSession::links() const
{
    std::vector<int32_t> ends;
    if (own_ != 0) {
        ends.push_back(0);
        return ends;
    }
    // A joiner that has left drops out here, so receive() ignores its packets and aheadOfOthers()
    // stops waiting for it.
    for (int32_t m = 1; m < seats_.machines; ++m)
        if (leftAt_[static_cast<std::size_t>(m)] == Never)
            ends.push_back(m);
    return ends;
}

bool RollbackSession::sendsOn(int32_t link, int32_t machine) const
{
    // The host passes everyone's on to each joiner; a joiner sends its own.
    return own_ == 0 ? machine != link : machine == own_;
}

bool RollbackSession::advance(const std::array<PadCommand, NetPacket::MaxSlots>& own)
{
    // Past the end nothing is played, only what is still missing before it confirmed.
    if (frame_ >= end_) {
        settle();
        return false;
    }
    return pass(&own);
}

// Own commands run ahead by the input delay: at frame 50 with a delay of 2 they reach frame 51, so
// frames 50 and 51 are still played.
bool RollbackSession::playOut()
{
    showing_ = false;
    if (frame_ < std::min(known_[static_cast<std::size_t>(own_)], end_))
        return pass(nullptr);
    settle();
    return false;
}

bool RollbackSession::pass(const std::array<PadCommand, NetPacket::MaxSlots>* own)
{
    // Every frame played clears and sets the global quit request, so the one standing before the
    // pass is kept aside and put back at the end.
    const bool quitBefore = quitRequested();
    toPlay_.clear();
    bool wait = false;
    // Keeps the state ring sufficient: with 100 confirmed, frame_ stops at 140, and states 100 to
    // 140 take 41 of the 42 places.
    if (frame_ - confirmed_ >= static_cast<uint32_t>(MaxPrediction)) {
        wait = true;
        ++stats_.waitsStalled;
    } else if (sinceWait_ >= WaitSpacing && aheadOfOthers()) {
        wait = true;
        ++stats_.waitsAhead;
    }
    // A waiting pass drops its commands. Frame f stays the same until frame_ moves, so storing
    // them would change on the next pass a command that may already have been sent.
    if (!wait && own != nullptr) {
        const uint32_t f = frame_ + static_cast<uint32_t>(delay_);
        FrameRecord& r = record(f);
        const int32_t first = seats_.firstSlot(own_);
        for (int32_t s = 0; s < seats_.people[static_cast<std::size_t>(own_)]; ++s)
            r.sent[static_cast<std::size_t>(first + s)] = (*own)[static_cast<std::size_t>(s)];
        known_[static_cast<std::size_t>(own_)] = f + 1;
    }
    // Runs even in a waiting pass, since repairing and confirming is what ends a stall. It must
    // precede the new frame, which builds on the corrected state.
    rewind();
    if (wait) {
        sinceWait_ = 0;
    } else {
        // The shown frame alone is drawn eased, and nothing else ever is.
        easing_.step(state(frame_).playerRoster.players);
        stats_.largestJump = easing_.largestJump();
        pictureNudges = easing_.nudges();
        playFrame(frame_, false);
        // Cleared at once, so that frames replayed by a later rewind() are stepped without nudges.
        pictureNudges = PictureNudges{};
        ++frame_;
        ++sinceWait_;
    }
    // Commands may be known for frames not played yet: with all known before 23 and frame_ at 20,
    // only frames before 20 are confirmed.
    confirmUpTo(std::min(allKnownBefore(), frame_));
    // Only a confirmed frame's asking to quit counts, and the session says it.
    if (quitBefore)
        requestQuit();
    else
        clearQuitRequest();
    return !wait;
}

// The repairing half of pass(): frame_ stands still and no own commands are stored, so it can be
// called any number of times.
void RollbackSession::settle()
{
    const bool quitBefore = quitRequested();
    toPlay_.clear();
    rewind();
    confirmUpTo(std::min(allKnownBefore(), frame_));
    if (quitBefore)
        requestQuit();
    else
        clearQuitRequest();
}

void RollbackSession::playFrame(uint32_t f, bool again)
{
    MatchState& next = state(f + 1);
    // Stepping a copy leaves state(f) untouched, so a rewind can start from it again.
    next = state(f);
    FrameRecord& r = record(f);
    InputScript script{};
    script.joypadCount = seats_.totalPeople();
    for (int32_t slot = 0; slot < seats_.totalPeople(); ++slot) {
        const auto k = static_cast<std::size_t>(slot);
        // Kept so that takeCommands() and machineLeft() can tell whether the frame was played with
        // the right command.
        r.used[k] = commandFor(slot, f);
        script.joypads[k] = r.used[k].asJoypad();
    }
    // Only the frame that stands at the end of the pass is shown.
    renderer.skipPresent = again || !showing_;
    // Cleared first, so that askedQuit tells what this frame alone asked.
    clearQuitRequest();
    Replays::stepUnheard(next, script, tickOf(f));
    renderer.skipPresent = false;
    r.askedQuit = quitRequested();
    r.asked = next.sounds.events();
    // A replay makes no sound here. Its events replace r.asked, and confirmUpTo() plays those not
    // heard before.
    if (again) {
        ++stats_.framesReplayed;
        return;
    }
    // Heard as first played; what a later play of it adds waits for its confirmation.
    r.heard.clear();
    playMissing(r.asked, r.heard, toPlay_);
    playedUpTo_ = f + 1;
    ++stats_.framesPlayed;
}

void RollbackSession::rewind()
{
    // Covers Never as well as changes to frames not yet played, which will take the right commands
    // anyway.
    if (rewindFrom_ >= frame_) {
        rewindFrom_ = Never;
        return;
    }
    // A copy, because the replay writes over state(frame_).
    const std::vector<Player> before = state(frame_).playerRoster.players;
    // With frame_ at 50 and the first change at 46, frames 46 to 49 are replayed and the depth is
    // 4.
    const auto depth = static_cast<int32_t>(frame_ - rewindFrom_);
    ++stats_.rewinds;
    stats_.deepestRewind = std::max(stats_.deepestRewind, depth);
    for (uint32_t f = rewindFrom_; f < frame_; ++f)
        playFrame(f, true);
    rewindFrom_ = Never;
    const std::vector<Player>& after = state(frame_).playerRoster.players;
    // Players are compared only where the same id stands at the same index in both lists.
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (before[k].id == after[k].id)
            stats_.largestCorrection = std::max(stats_.largestCorrection,
                                                std::hypot(after[k].x - before[k].x, after[k].y - before[k].y));
    easing_.corrected(before, after);
}

bool RollbackSession::aheadOfOthers() const
{
    for (const int32_t link : links()) {
        const auto k = static_cast<std::size_t>(link);
        if (!heard_[k])
            continue;
        // Each end counts how far it is past what it last heard of the
        // other; half the difference is how far this one runs ahead.
        const auto mine = static_cast<int32_t>(frame_ - heardFrame_[k]);
        // At frame 60, having last heard frame 55, this end counts 5; if the other reported 3, the
        // difference of 2 means one frame ahead, and it waits.
        if (mine - theirAdvantage_[k] >= 2)
            return true;
    }
    return false;
}

void RollbackSession::confirmUpTo(uint32_t end)
{
    // The session ends with the frame that asked to quit, on every machine alike.
    for (uint32_t f = confirmed_; f < std::min(end, end_) && !quitAsked_; ++f) {
        FrameRecord& r = record(f);
        playMissing(r.asked, r.heard, toPlay_);
        quitAsked_ = r.askedQuit;
        confirmed_ = f + 1;
        // If frame 300 asks to quit, the end becomes 301 and the loop stops, so frames predicted
        // beyond it are never recorded.
        if (quitAsked_)
            end_ = confirmed_;
        const MatchState& after = state(f + 1);
        if (recording_ != nullptr) {
            InputScript script{};
            script.joypadCount = seats_.totalPeople();
            for (int32_t slot = 0; slot < seats_.totalPeople(); ++slot)
                script.joypads[slot] = r.used[static_cast<std::size_t>(slot)].asJoypad();
            recording_->frame(tickOf(f), script, after);
        }
        // The digest is numbered by the state it describes: the one taken after frame 124 is
        // number 125.
        if ((f + 1) % HashEvery == 0) {
            const Digest digest{own_, f + 1, after.hash()};
            NetPacket packet;
            packet.kind = NetPacket::Kind::Hash;
            packet.machine = static_cast<uint8_t>(own_);
            packet.frame = digest.frame;
            packet.hash = digest.hash;
            hashesDue_.push_back(packet);
            noteDigest(digest);
        }
    }
}

// Either side's digest may come first, so each new one is compared with those kept from the other
// side and then kept itself. Only the first difference found is remembered.
void RollbackSession::noteDigest(const Digest& digest)
{
    const bool ownOne = digest.machine == own_;
    std::vector<Digest>& others = ownOne ? theirDigests_ : ownDigests_;
    for (const Digest& other : others) {
        if (other.frame != digest.frame || (!ownOne && other.machine != own_))
            continue;
        if (other.hash != digest.hash && !statesDiffer_) {
            statesDiffer_ = true;
            differingFrame_ = digest.frame;
        }
    }
    std::vector<Digest>& mine = ownOne ? ownDigests_ : theirDigests_;
    mine.push_back(digest);
    if (mine.size() > DigestsKept)
        mine.erase(mine.begin());
}

NetPacket RollbackSession::commandsFor(int32_t link) const
{
    NetPacket packet;
    packet.kind = NetPacket::Kind::Commands;
    packet.frame = frame_;
    // The host tells the end as soon as it is known; a joiner says it once it got there.
    packet.end = own_ == 0 || ended() ? end_ : NetPacket::NoEnd;
    // The other end subtracts this from its own lead in aheadOfOthers(). The clamp keeps it within
    // 16 bits.
    if (link >= 0 && link < NetPacket::MaxMachines && heard_[static_cast<std::size_t>(link)])
        packet.advantage = static_cast<int16_t>(
            std::clamp(static_cast<int32_t>(frame_ - heardFrame_[static_cast<std::size_t>(link)]), -30000, 30000));
    // Doubles as an acknowledgement: the receiver stops sending commands before these frames.
    for (int32_t m = 0; m < NetPacket::MaxMachines; ++m)
        packet.lacking[static_cast<std::size_t>(m)] = known_[static_cast<std::size_t>(m)];
    if (link < 0 || link >= NetPacket::MaxMachines)
        return packet;
    for (int32_t m = 0; m < seats_.machines; ++m) {
        if (!sendsOn(link, m))
            continue;
        const auto k = static_cast<std::size_t>(m);
        const uint32_t have = known_[k];
        // Starts from what the other end last said it lacks, so commands in a lost packet go out
        // again without being asked for. If it lacks 100 onwards and 108 is the first unknown
        // here, the run holds 100 to 107, or its first MaxRun frames if that is fewer.
        const uint32_t from = std::min(theyLack_[static_cast<std::size_t>(link)][k], have);
        if (from >= have)
            continue;
        NetPacket::Run& run = packet.runs[packet.runCount++];
        run.machine = static_cast<uint8_t>(m);
        run.people = static_cast<uint8_t>(seats_.people[k]);
        run.first = from;
        run.count = static_cast<uint8_t>(std::min<uint32_t>(have - from, NetPacket::MaxRun));
        const int32_t firstSlot = seats_.firstSlot(m);
        for (uint32_t i = 0; i < run.count; ++i)
            for (int32_t s = 0; s < run.people; ++s)
                run.frames[i][static_cast<std::size_t>(s)] =
                    record(from + i).sent[static_cast<std::size_t>(firstSlot + s)];
    }
    return packet;
}

std::vector<NetPacket> RollbackSession::takeHashes()
{
    std::vector<NetPacket> due;
    // The swap empties the queue, so each digest is handed out once.
    due.swap(hashesDue_);
    return due;
}

void RollbackSession::receive(int32_t link, const NetPacket& packet)
{
    const std::vector<int32_t> ends = links();
    if (std::find(ends.begin(), ends.end(), link) == ends.end())
        return;
    const auto l = static_cast<std::size_t>(link);
    switch (packet.kind) {
    case NetPacket::Kind::Commands:
        heard_[l] = true;
        heardFrame_[l] = packet.frame;
        theirAdvantage_[l] = packet.advantage;
        // The host only notes how far the joiner got; a joiner takes the host's end as its own.
        if (packet.end != NetPacket::NoEnd) {
            if (own_ == 0)
                theirEnd_[l] = packet.end;
            else
                endAt(packet.end);
        }
        // Taking the larger keeps a packet that arrives late from moving the mark back.
        for (std::size_t m = 0; m < theyLack_[l].size(); ++m)
            theyLack_[l][m] = std::max(theyLack_[l][m], packet.lacking[m]);
        for (int r = 0; r < packet.runCount; ++r) {
            const NetPacket::Run& run = packet.runs[static_cast<std::size_t>(r)];
            // The host accepts from a link only that joiner's own commands; a joiner accepts from
            // the host everyone's but its own. The machine number is checked below before it is
            // used as an index.
            const bool theirs = own_ == 0 ? run.machine == link : run.machine != own_;
            if (theirs && run.machine < seats_.machines && run.people == seats_.people[run.machine])
                takeCommands(run);
        }
        break;
    case NetPacket::Kind::Hash:
        // Digests are taken from the sender itself: the joiner on that link, or the host.
        if (packet.machine == (own_ == 0 ? link : 0) && packet.frame % HashEvery == 0)
            noteDigest(Digest{packet.machine, packet.frame, packet.hash});
        break;
    case NetPacket::Kind::Left:
        if (own_ != 0 && packet.machine != 0 && packet.machine != own_)
            machineLeft(packet.machine, packet.frame, packet.toComputer);
        break;
    default: break;
    }
}

void RollbackSession::takeCommands(const NetPacket::Run& run)
{
    const auto m = static_cast<std::size_t>(run.machine);
    const int32_t firstSlot = seats_.firstSlot(run.machine);
    for (uint32_t i = 0; i < run.count; ++i) {
        const uint32_t f = run.first + i;
        // Commands are stored without gaps. With known_ at 103, a run of 100 to 107 adds 103 to
        // 107, while one starting at 105 is ignored whole.
        if (f < known_[m] || run.first > known_[m])
            continue;
        // With 1000 confirmed, frames up to 1127 are taken. The rest stay unknown, so lacking
        // still names them and they are sent again.
        if (f >= leftAt_[m] || f >= confirmed_ + StoreAhead)
            break;
        FrameRecord& r = record(f);
        for (int32_t s = 0; s < run.people; ++s) {
            const auto slot = static_cast<std::size_t>(firstSlot + s);
            r.sent[slot] = run.frames[i][static_cast<std::size_t>(s)];
            // Only a wrong guess in a frame already played causes a rewind; the smallest such
            // frame is kept across packets until the next pass.
            if (f < frame_ && r.used[slot] != r.sent[slot])
                rewindFrom_ = std::min(rewindFrom_, f);
        }
        known_[m] = f + 1;
    }
}

void RollbackSession::machineLeft(int32_t machine, uint32_t fromFrame, bool toComputer)
{
    if (machine < 0 || machine >= seats_.machines || machine == own_)
        return;
    const auto m = static_cast<std::size_t>(machine);
    if (leftAt_[m] != Never)
        return;
    // Commands already taken stand: told 200 with known_ at 205, it leaves at 205. With known_ at
    // 195 it leaves at 200, and frames 195 to 199 are still awaited before they can be confirmed.
    leftAt_[m] = std::max(fromFrame, known_[m]);
    leftToComputer_[m] = toComputer;
    const int32_t firstSlot = seats_.firstSlot(machine);
    // Frames already played past the leaving point held on the last command, so those that now get
    // a different one are marked for replay.
    for (uint32_t f = leftAt_[m]; f < frame_; ++f)
        for (int32_t s = 0; s < seats_.people[m]; ++s)
            if (record(f).used[static_cast<std::size_t>(firstSlot + s)] != commandFor(firstSlot + s, f))
                rewindFrom_ = std::min(rewindFrom_, f);
}
