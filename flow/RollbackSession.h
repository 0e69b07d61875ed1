#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FrameSounds.h"
#include "flow/MatchState.h"
#include "flow/OnlineSeats.h"
#include "flow/PictureEasing.h"
#include "flow/ReplayHeader.h"
#include "platform/InputDevices.h"
#include "platform/NetPacket.h"
#include "platform/PadCommand.h"

class ReplayWriter;

// One machine's side of a session played online. Every machine steps the
// same match at the same fixed 8 ms frames; its own people's commands act at
// once (after the input delay), the others' are taken to be what they last
// sent until they come, and when they come and differ the match is rewound
// to the first frame they changed and played forward again within the same
// pass. The machines are a star: the host (machine 0) hears every joiner and
// passes on to each what the others sent; a joiner hears only the host.
class RollbackSession {
public:
    static constexpr uint32_t FrameMs = 8;
    // How far the match is played past what every machine has sent; beyond
    // it the machine waits for them.
    static constexpr int32_t MaxPrediction = 40;
    static constexpr int32_t StateRing = MaxPrediction + 2;
    static constexpr int32_t InputRing = 256;
    // Once a second of play, as the replays keep it.
    static constexpr uint32_t HashEvery = 125;
    // A machine ahead of another waits at most one frame in this many.
    static constexpr int32_t WaitSpacing = 4;
    static constexpr int32_t MaxInputDelay = 3;
    // The longest the host waits at the end for every joiner to say it has
    // played to the end frame. A joiner that is gone is let go by its
    // silence (3 s) well before; this bounds only one that goes on talking
    // without getting there (starved of processor time, say), and is long
    // past the catching up of a few hundred frames that any running machine
    // needs, yet short enough that a closed window never seems to hang.
    static constexpr uint32_t HandOverMs = 20000;

    struct Stats {
        uint64_t framesPlayed = 0;    // frames stepped for the first time
        uint64_t framesReplayed = 0;  // frames stepped again after a rewind
        uint64_t rewinds = 0;
        int32_t deepestRewind = 0;       // frames
        uint64_t waitsAhead = 0;         // passes that waited to let the others catch up
        uint64_t waitsStalled = 0;       // passes that waited for the others' commands
        double largestCorrection = 0.0;  // pixels a player moved in a rewind
        double largestJump = 0.0;        // pixels a drawn player moved in a frame beyond his walk
    };

    RollbackSession();

    // The session as `header` starts it (its seating is `seats`'), played
    // from this machine; a machine is one of seats' machines.
    void start(const ReplayHeader& header, const OnlineSeats& seats, int32_t ownMachine, int32_t inputDelay);
    // Records the confirmed frames there, as every machine records them alike.
    void record(ReplayWriter* writer) { recording_ = writer; }

    // One pass of the loop with this machine's people's commands as they are
    // now (slot by slot from its first): rewinds when the others' commands
    // differ from what was taken, then plays the next frame. False when it
    // waited instead, the others being behind.
    bool advance(const std::array<PadCommand, NetPacket::MaxSlots>& own);
    // A pass once this machine's people have stopped (it is closing): plays
    // on, unseen, up to the last frame they sent, then only settles.
    bool playOut();
    // The session ends before `frame` on every machine: the host's choice
    // when it closes (the first frame of its own commands it lacks), told to
    // the joiners with its commands. A confirmed quit ends it by itself.
    void endAt(uint32_t frame);
    // A pass that plays no new frame: takes in what came and confirms what
    // it can, as a machine does that has played all it will.
    void settle();

    // The machines at the other end of this one's links: the host's joiners,
    // or a joiner's host.
    std::vector<int32_t> links() const;
    // What to send on a link now: the commands the other end still lacks.
    NetPacket commandsFor(int32_t link) const;
    // The digests due to be sent on every link, taken once.
    std::vector<NetPacket> takeHashes();
    // A packet heard on a link: Commands, Hash or Left; others are not the session's.
    void receive(int32_t link, const NetPacket& packet);
    // A machine has gone: from `fromFrame` its people hold nothing. The host
    // chooses the frame (the first it lacks of it) and tells the others.
    // With `toComputer` the computer plays them from then on instead.
    void machineLeft(int32_t machine, uint32_t fromFrame, bool toComputer = false);
    // The first frame of a machine's commands this machine lacks.
    uint32_t lacking(int32_t machine) const;
    // The joiner at the other end of the link has said that it has played
    // and recorded every frame up to the end: the host may let it go.
    bool linkEnded(int32_t link) const;

    // The match as it stands now, with what has been predicted: what is drawn.
    const MatchState& match() const { return state(frame_); }
    // What is to be heard after this pass; the loop plays it.
    FrameSounds& sounds() { return toPlay_; }
    uint32_t frame() const { return frame_; }
    // Every frame before it has been played with everyone's commands.
    uint32_t confirmedFrame() const { return confirmed_; }
    // A confirmed frame asked to quit (the title's or the pause menu's).
    bool quitAsked() const { return quitAsked_; }
    // The frame the session ends before, once known; NetPacket::NoEnd until then.
    uint32_t endFrame() const { return end_; }
    // Every frame up to the end has been played with everyone's commands
    // and recorded: nothing more is played.
    bool ended() const { return end_ != NetPacket::NoEnd && confirmed_ >= end_; }
    // Another machine's digest differs from this one's at `differingFrame()`.
    bool statesDiffer() const { return statesDiffer_; }
    uint32_t differingFrame() const { return differingFrame_; }
    const Stats& stats() const { return stats_; }
    uint32_t tickOf(uint32_t frame) const { return startTick_ + frame * FrameMs; }

private:
    struct FrameRecord {
        std::array<PadCommand, NetPacket::MaxSlots> used{};  // what the last play of the frame took
        std::array<PadCommand, NetPacket::MaxSlots> sent{};  // what came, slot by slot
        std::vector<FrameSounds::Event> asked;               // what its last play asked to be heard
        std::vector<FrameSounds::Event> heard;               // what has been played of it
        bool askedQuit = false;
    };
    struct Digest {
        int32_t machine = -1;
        uint32_t frame = 0;
        uint64_t hash = 0;
    };

    MatchState& state(uint32_t f) { return (*states_)[f % StateRing]; }
    const MatchState& state(uint32_t f) const { return (*states_)[f % StateRing]; }
    FrameRecord& record(uint32_t f) { return frames_[f % InputRing]; }
    const FrameRecord& record(uint32_t f) const { return frames_[f % InputRing]; }
    int32_t machineOf(int32_t slot) const;
    bool known(int32_t machine, uint32_t f) const;
    PadCommand commandFor(int32_t slot, uint32_t f) const;
    uint32_t allKnownBefore() const;
    bool sendsOn(int32_t link, int32_t machine) const;
    void takeCommands(const NetPacket::Run& run);
    bool pass(const std::array<PadCommand, NetPacket::MaxSlots>* own);
    void playFrame(uint32_t f, bool again);
    void rewind();
    bool aheadOfOthers() const;
    void confirmUpTo(uint32_t end);
    void noteDigest(const Digest& digest);

    std::unique_ptr<std::array<MatchState, StateRing>> states_;
    std::vector<FrameRecord> frames_;
    OnlineSeats seats_;
    int32_t own_ = 0;
    int32_t delay_ = 0;
    uint32_t startTick_ = 0;
    uint32_t frame_ = 0;
    uint32_t confirmed_ = 0;
    uint32_t playedUpTo_ = 0;  // every frame before it has been played once
    uint32_t rewindFrom_ = UINT32_MAX;
    std::array<uint32_t, NetPacket::MaxMachines> known_{};
    std::array<uint32_t, NetPacket::MaxMachines> leftAt_{};
    std::array<bool, NetPacket::MaxMachines> leftToComputer_{};
    // By link (the machine at the other end).
    std::array<uint32_t, NetPacket::MaxMachines> heardFrame_{};
    std::array<int32_t, NetPacket::MaxMachines> theirAdvantage_{};
    std::array<bool, NetPacket::MaxMachines> heard_{};
    std::array<std::array<uint32_t, NetPacket::MaxMachines>, NetPacket::MaxMachines> theyLack_{};
    std::array<uint32_t, NetPacket::MaxMachines> theirEnd_{};  // as each said it had played to
    int32_t sinceWait_ = 0;
    std::vector<Digest> ownDigests_;
    std::vector<Digest> theirDigests_;
    std::vector<NetPacket> hashesDue_;
    FrameSounds toPlay_;
    // Where the players are drawn after a correction: the shown frames' own.
    PictureEasing easing_;
    ReplayWriter* recording_ = nullptr;
    bool quitAsked_ = false;
    uint32_t end_ = NetPacket::NoEnd;
    bool showing_ = true;  // its frames are presented
    bool statesDiffer_ = false;
    uint32_t differingFrame_ = 0;
    Stats stats_;
};
