#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/FrameSounds.h"
#include "flow/OnlineSeats.h"
#include "flow/ReplayWriter.h"
#include "flow/RollbackSession.h"
#include "support/SimLink.h"

// Two to four machines playing one session online inside one process, each
// with its own game loop and clock, their packets carried by a SimLink.
// Their people push sticks and buttons at random, as the replay tests' do.
struct RigCase {
    const char* name = "";
    OnlineSeats seats;
    LinkFaults faults;
    int32_t inputDelay = 0;
    // Each machine's time between passes, in microseconds: a machine whose
    // clock runs fast has a shorter one.
    std::array<uint32_t, 4> passUs{8000, 8000, 8000, 8000};
    uint32_t frames = 2000;
    uint32_t seed = 1;
    // A person presses the bomb button in one frame in this many.
    uint32_t bombEvery = 9;
    // This machine stops at this frame, as one switched off; the host lets
    // it go after three seconds of silence and tells the others.
    int leaver = -1;
    uint32_t leavesAt = 0;
    bool leaverToComputer = false;
    // The host closes at this frame (0: never): the session ends with its
    // last own commands; it plays out to them and passes the others' on
    // until each joiner says it has played to there, or for handOverMs,
    // then its goodbye ends every session.
    uint32_t hostClosesAt = 0;
    uint32_t handOverMs = RollbackSession::HandOverMs;
    // From this frame of its own on, this machine gets the processor for
    // one pass in starvedEvery only, as one beside a busy program.
    int starved = -1;
    uint32_t starvedFrom = 0;
    uint32_t starvedEvery = 1;
    // When given, what each person pushes in each frame instead of the dice's.
    PadCommand (*script)(int machine, int slot, uint32_t frame) = nullptr;
};

class OnlineRig {
public:
    // With a folder, every machine records its replay there as machine-K.replay.
    explicit OnlineRig(const RigCase& rig, const std::string& replayFolder = "");
    // This machine starts from other dice, as a build of another game would.
    void giveOtherDice(int machine) { otherDice_ = machine; }
    // Plays until every machine has played the case's frames and confirmed
    // them all, or a confirmed frame asked to quit; false when that took
    // longer than it could (a hang).
    bool run();

    RollbackSession& machine(int k) { return *sessions_[static_cast<std::size_t>(k)]; }
    int machines() const { return rig_.seats.machines; }
    // Every event a machine played, in the order it played them.
    const std::vector<FrameSounds::Event>& heard(int k) const { return heard_[static_cast<std::size_t>(k)]; }
    std::string replayPath(int k) const;
    // The processor time of the passes, in microseconds.
    double passTimeUs(int k) const { return passTimeUs_[static_cast<std::size_t>(k)]; }
    double worstPassUs(int k) const { return worstPassUs_[static_cast<std::size_t>(k)]; }
    uint64_t passes(int k) const { return passes_[static_cast<std::size_t>(k)]; }
    const SimLink& link() const { return link_; }
    // The simulated time the session took, in microseconds.
    uint64_t elapsedUs() const { return elapsedUs_; }
    // From the host's closing to its leaving, in simulated microseconds.
    uint64_t handOverUs() const { return handOverUs_; }
    // From the pass in which the host's person pressed to the first pass
    // that shows the frame with that press played on machine k: the mean
    // and the longest, in microseconds.
    double pressToPictureUs(int k) const;
    double longestPressToPictureUs(int k) const { return longestPictureUs_[static_cast<std::size_t>(k)]; }

private:
    std::array<PadCommand, NetPacket::MaxSlots> push(int machine);
    void pass(int k, uint64_t nowUs);
    // The host has closed and seen every joiner to the end, or waited as long as it does.
    bool hostLeaves(uint64_t nowUs);

    RigCase rig_;
    std::string folder_;
    int otherDice_ = -1;
    SimLink link_;
    std::vector<std::unique_ptr<RollbackSession>> sessions_;
    std::vector<std::unique_ptr<ReplayWriter>> writers_;
    std::array<std::vector<FrameSounds::Event>, 4> heard_;
    std::array<std::array<PadCommand, NetPacket::MaxSlots>, 4> holding_{};
    std::array<double, 4> passTimeUs_{};
    std::array<double, 4> worstPassUs_{};
    std::array<uint64_t, 4> passes_{};
    std::vector<uint64_t> pressedAt_;  // by frame: when the host's person pressed for it
    std::array<uint32_t, 4> shownUpTo_{};
    std::array<double, 4> pictureUs_{};
    std::array<double, 4> longestPictureUs_{};
    std::array<uint64_t, 4> pictures_{};
    uint64_t elapsedUs_ = 0;
    uint64_t closedAtUs_ = 0;
    uint64_t handOverUs_ = 0;
    uint64_t starvedPasses_ = 0;
    std::mt19937 dice_;
    uint64_t silentSince_ = 0;
    bool letGo_ = false;
};
