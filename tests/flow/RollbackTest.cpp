#include "support/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flow/ReplayReader.h"
#include "flow/Replays.h"
#include "support/OnlineRig.h"

namespace game_test {
namespace {

using EventCounts = std::map<std::pair<int, int32_t>, long>;

EventCounts countOf(const std::vector<FrameSounds::Event>& events)
{
    EventCounts counts;
    for (const FrameSounds::Event& e : events)
        ++counts[{static_cast<int>(e.kind), e.id}];
    return counts;
}

// Machines playing online in one process, each recording its replay into a
// folder of the test's own.
class RollbackTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A folder of its own: the tests run side by side in processes whose
        // seeds and addresses may well be alike.
        std::string name = (std::filesystem::temp_directory_path() / "blastpit-rollback-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder_ = name;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder_);
        GameTest::TearDown();
    }

    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Everything the replay's frames ask to be heard, played through once as a single machine would.
    static std::vector<FrameSounds::Event> soundsOfReplay(const std::string& path)
    {
        ReplayReader reader;
        std::string error;
        EXPECT_TRUE(reader.open(path, "rig", error)) << error;
        const auto match = std::make_unique<MatchState>();
        Replays::startSession(*match, reader.header());
        std::vector<FrameSounds::Event> events;
        for (ReplayReader::Step step = reader.next();
             step.kind == ReplayReader::Step::Kind::Frame || step.kind == ReplayReader::Step::Kind::Digest;
             step = reader.next()) {
            if (step.kind != ReplayReader::Step::Kind::Frame)
                continue;
            Replays::stepUnheard(*match, reader.inputs(), step.tick);
            events.insert(events.end(), match->sounds.events().begin(), match->sounds.events().end());
        }
        return events;
    }

    std::filesystem::path folder_;
};

OnlineSeats seatsOf(int32_t machines, std::array<int32_t, 4> people, int32_t computers)
{
    OnlineSeats seats;
    seats.machines = machines;
    seats.people = people;
    seats.computerPlayers = computers;
    return seats;
}

struct OnlineCase {
    RigCase rig;
    bool rewinds;  // the link is slow enough that the machines must rewind
};

void PrintTo(const OnlineCase& c, std::ostream* os) { *os << c.rig.name; }

class OnlineMatchTest : public RollbackTest, public ::testing::WithParamInterface<OnlineCase> {};

// Whatever the link does to the packets, every machine ends with the same
// match, tells the others the same digests, and writes the same replay, a
// replay that plays again to the same end; the people's matches are played.
TEST_P(OnlineMatchTest, EveryMachineEndsWithTheSameMatchAndReplay)
{
    const RigCase& rig = GetParam().rig;
    OnlineRig online(rig, folder_.string());
    ASSERT_TRUE(online.run()) << "every machine confirmed every frame in time";
    const uint64_t hash = online.machine(0).match().hash();
    const std::string replay = bytesOf(online.replayPath(0));
    ASSERT_FALSE(replay.empty());
    for (int k = 0; k < online.machines(); ++k) {
        SCOPED_TRACE("machine " + std::to_string(k));
        const RollbackSession& session = online.machine(k);
        EXPECT_EQ(session.frame(), rig.frames);
        EXPECT_EQ(session.match().hash(), hash);
        EXPECT_FALSE(session.statesDiffer());
        EXPECT_EQ(bytesOf(online.replayPath(k)), replay) << "the same replay, byte for byte";
        if (GetParam().rewinds)
            EXPECT_GT(session.stats().rewinds, 0u);
        else
            EXPECT_EQ(session.stats().rewinds, 0u);
        // Its corrections are eased out on the screen, a little a frame.
        EXPECT_LE(session.stats().largestJump, PictureEasing::MaxStepPx + 1e-6);
    }
    for (const PictureNudge& n : pictureNudges)
        EXPECT_TRUE(n.dx == 0.0f && n.dy == 0.0f) << "no frame but a session's shown one is drawn eased";
    ::testing::internal::CaptureStdout();
    auto ending = std::make_unique<MatchState>();
    EXPECT_EQ(Replays::verify(online.replayPath(1), "rig", ending.get()), 0);
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ending->hash(), hash) << said;
    EXPECT_EQ(said.find(" 0 matches"), std::string::npos) << "the people played: " << said;
}

INSTANTIATE_TEST_SUITE_P(
    Links, OnlineMatchTest,
    ::testing::Values(
        // Each end hears the other's commands a frame before it needs them.
        OnlineCase{{"instant", seatsOf(2, {1, 1}, 0), {}, 1, {8000, 8000}, 1500, 11}, false},
        OnlineCase{{"lan", seatsOf(2, {2, 1}, 1), {2, 1, 0.02, 0.0}, 0, {8000, 8000}, 1500, 12}, true},
        // A far link that loses and reorders packets, to a machine whose clock runs fast.
        OnlineCase{{"far", seatsOf(2, {1, 1}, 2), {75, 10, 0.1, 0.1}, 3, {8000, 7900}, 1500, 13}, true},
        // Four machines, the joiners hearing one another through the host.
        OnlineCase{{"four", seatsOf(4, {1, 1, 1, 1}, 0), {25, 8, 0.05, 0.05}, 2, {8000, 7950, 8050, 8000}, 1000, 14},
                   true},
        OnlineCase{{"three", seatsOf(3, {2, 1, 1}, 0), {10, 20, 0.2, 0.2}, 1, {8000, 8000, 8000}, 1000, 15}, true}),
    [](const ::testing::TestParamInfo<OnlineCase>& param) { return std::string(param.param.rig.name); });

TEST_F(RollbackTest, DifferentStatesAreFoundByEveryMachineAtTheFirstDigest)
{
    RigCase rig{"differ", seatsOf(2, {1, 1}, 0), {5, 0, 0.0, 0.0}, 1, {8000, 8000}, 400, 21};
    OnlineRig online(rig);
    online.giveOtherDice(1);
    ASSERT_TRUE(online.run());
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(online.machine(k).statesDiffer()) << "machine " << k;
        EXPECT_EQ(online.machine(k).differingFrame(), RollbackSession::HashEvery) << "machine " << k;
    }
}

// The title's Quit, chosen by the joiner's person: every machine ends its
// session with that very frame, and their replays are the same.
TEST_F(RollbackTest, AQuitEndsTheSessionAtTheSameFrameEverywhere)
{
    RigCase rig{"quit", seatsOf(2, {1, 1}, 0), {30, 5, 0.05, 0.05}, 2, {8000, 7950}, 1000, 41};
    rig.script = [](int machine, int, uint32_t frame) {
        if (machine != 1)
            return PadCommand{};
        // Up from Start wraps to Quit; then the bomb button confirms it.
        return PadCommand{frame >= 20 && frame < 30 ? PadCommand::Up : frame >= 40 ? PadCommand::Bomb : uint8_t{0}};
    };
    OnlineRig online(rig, folder_.string());
    ASSERT_TRUE(online.run());
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(online.machine(k).quitAsked()) << "machine " << k;
        EXPECT_EQ(online.machine(k).confirmedFrame(), online.machine(0).confirmedFrame()) << "machine " << k;
    }
    EXPECT_LT(online.machine(0).confirmedFrame(), 60u);
    EXPECT_EQ(bytesOf(online.replayPath(0)), bytesOf(online.replayPath(1)));
}

// A joiner switched off in the middle of play: the others wait for it, then
// play on without it, its player standing still, and still end alike.
// With the host's choice, the computer plays for it instead.
TEST_F(RollbackTest, AMachineThatFallsSilentLeavesAndTheOthersPlayOnAlike)
{
    std::vector<uint64_t> endings;
    std::vector<std::string> replays;
    for (const bool toComputer : {false, true}) {
        SCOPED_TRACE(toComputer ? "to the computer" : "standing still");
        const std::filesystem::path into = folder_ / (toComputer ? "computer" : "still");
        std::filesystem::create_directories(into);
        RigCase rig{"leaving", seatsOf(3, {1, 1, 1}, 1), {20, 5, 0.05, 0.05}, 2, {8000, 8000, 8000}, 3000, 51};
        rig.bombEvery = 120;
        rig.leaver = 2;
        rig.leavesAt = 700;
        rig.leaverToComputer = toComputer;
        OnlineRig online(rig, into.string());
        ASSERT_TRUE(online.run());
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("machine " + std::to_string(k));
            EXPECT_EQ(online.machine(k).confirmedFrame(), rig.frames);
            EXPECT_EQ(online.machine(k).match().hash(), online.machine(0).match().hash());
            EXPECT_GT(online.machine(k).stats().waitsStalled, 0u) << "it waited while the joiner was silent";
            EXPECT_FALSE(online.machine(k).statesDiffer());
        }
        EXPECT_EQ(bytesOf(online.replayPath(0)), bytesOf(online.replayPath(1)));
        EXPECT_EQ(online.machine(0).links(), std::vector<int32_t>{1}) << "the host no longer sends to it";
        endings.push_back(online.machine(0).match().hash());
        replays.push_back(online.replayPath(1));
    }
    EXPECT_NE(endings[0], endings[1]) << "the computer played the slot";
    // Last: a check of a replay closes the devices that the sessions' frames read.
    for (const std::string& replay : replays) {
        ::testing::internal::CaptureStdout();
        const int verified = Replays::verify(replay, "rig");
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(verified, 0) << replay << ": " << said;
    }
}

// The host closed in the middle of play, over links slow, jittery and lossy
// enough that each joiner has confirmed a different frame by then: every
// machine ends with the frame of the host's last own commands, and so with
// the same replay. Also when a joiner, starved of processor time, has fallen
// so far behind that it reaches that frame only seconds later.
TEST_F(RollbackTest, AHostThatClosesMidMatchLeavesEveryMachineTheSameReplay)
{
    const struct {
        const char* what;
        RigCase rig;
        int starved;  // this joiner gets one pass in ten from a little before the close on
    } cases[] = {
        {"two", {"closing", seatsOf(2, {1, 1}, 1), {75, 10, 0.1, 0.1}, 3, {8000, 7950}, 3000, 61}, -1},
        {"four",
         {"closing", seatsOf(4, {1, 1, 1, 1}, 0), {40, 15, 0.1, 0.1}, 3, {8000, 7950, 8050, 8000}, 3000, 62},
         -1},
        {"starved", {"closing", seatsOf(3, {1, 1, 1}, 1), {40, 10, 0.1, 0.1}, 2, {8000, 8000, 8000}, 3000, 63}, 1},
    };
    std::vector<std::string> replays;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path into = folder_ / c.what;
        std::filesystem::create_directories(into);
        RigCase rig = c.rig;
        rig.hostClosesAt = 900;
        rig.starved = c.starved;
        rig.starvedFrom = 800;
        rig.starvedEvery = 10;
        OnlineRig online(rig, into.string());
        ASSERT_TRUE(online.run());
        const uint32_t end = online.machine(0).lacking(0);
        EXPECT_GT(end, rig.hostClosesAt);
        EXPECT_EQ(online.machine(0).endFrame(), end);
        if (c.starved >= 0) {
            EXPECT_GT(online.handOverUs(), 2'000'000u) << "it took the starved joiner longer than a short wait";
        }
        const std::string replay = bytesOf(online.replayPath(0));
        for (int k = 0; k < online.machines(); ++k) {
            SCOPED_TRACE("machine " + std::to_string(k));
            EXPECT_EQ(online.machine(k).confirmedFrame(), end);
            EXPECT_FALSE(online.machine(k).statesDiffer());
            EXPECT_EQ(bytesOf(online.replayPath(k)), replay) << "the same replay, byte for byte";
        }
        replays.push_back(online.replayPath(online.machines() - 1));
    }
    // Last: a check of a replay closes the devices that the sessions' frames read.
    for (const std::string& replay : replays) {
        ::testing::internal::CaptureStdout();
        const int verified = Replays::verify(replay, "rig");
        const std::string said = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(verified, 0) << replay << ": " << said;
    }
}

// What is heard follows the confirmed match: with nothing to rewind exactly
// its sounds; with rewinds every one of them still, an effect heard as
// predicted not played again, and few heard that the match then did not have.
TEST_F(RollbackTest, SoundsFollowTheConfirmedMatch)
{
    struct Case {
        RigCase rig;
        bool exact;
    };
    const Case cases[] = {
        {{"instant", seatsOf(2, {1, 1}, 0), {}, 1, {8000, 8000}, 1500, 31}, true},
        {{"far", seatsOf(2, {1, 1}, 1), {60, 10, 0.1, 0.1}, 2, {8000, 8000}, 1500, 32}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rig.name);
        std::filesystem::create_directories(folder_ / c.rig.name);
        OnlineRig online(c.rig, (folder_ / c.rig.name).string());
        ASSERT_TRUE(online.run());
        const std::vector<FrameSounds::Event> confirmed = soundsOfReplay(online.replayPath(0));
        ASSERT_FALSE(confirmed.empty());
        const EventCounts wanted = countOf(confirmed);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE("machine " + std::to_string(k));
            if (c.exact) {
                EXPECT_EQ(online.heard(k), confirmed);
                continue;
            }
            EXPECT_GT(online.machine(k).stats().rewinds, 0u);
            const EventCounts heard = countOf(online.heard(k));
            long extra = 0;
            for (const auto& [event, count] : wanted) {
                const auto it = heard.find(event);
                const long got = it == heard.end() ? 0 : it->second;
                EXPECT_GE(got, count) << "event " << event.first << "/" << event.second;
                extra += got > count ? got - count : 0;
            }
            EXPECT_LE(extra, static_cast<long>(confirmed.size() / 10 + 5)) << "heard twice or mispredicted";
        }
    }
}

}  // namespace
}  // namespace game_test
