#include "support/GameFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flow/MatchState.h"
#include "flow/ReplayReader.h"
#include "flow/ReplayWriter.h"
#include "flow/Replays.h"
#include "platform/Clock.h"
#include "support/FrameLengths.h"
#include "support/SoakPlayers.h"
#include <random>

namespace game_test {
namespace {

constexpr const char* Version = "9.9.9-test";

// A session recorded as the game records one: four players, two of them
// computer players, two at pads pushed at random, with frames of random
// length, from the title through the matches its confirms start.
class ReplayTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        seatFourWithTwoPads(0);
        path_ = (std::filesystem::temp_directory_path() /
                 ("blastpit-replay-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".replay"))
                    .string();
        std::filesystem::remove(path_);
    }
    void TearDown() override
    {
        std::filesystem::remove(path_);
        GameTest::TearDown();
    }

    // Plays `frames` frames from the title and records them; returns the
    // frames recorded. Quiet, the pads only confirm the title, at 16 ms a frame.
    int record(int frames, bool quiet = false)
    {
        const ReplayHeader header = Replays::headerFor(Version, testMatch.seating, testMatch.options, 4242,
                                                       Clock::tick());
        Replays::startSession(testMatch, header);
        ReplayWriter writer;
        std::string error;
        EXPECT_TRUE(writer.open(path_, header, error)) << error;
        std::mt19937 dice(99);
        FrameLengths lengths(quiet ? 16 : 0, 99);
        InputScript inputs{};
        int recorded = 0;
        for (int f = 0; f < frames; ++f) {
            input->joypads[0].buttons[0] = quiet && f == 10 ? KeyDown : 0;
            // Each pad turns now and then, and presses its buttons at random.
            for (int k = 0; k < 2 && !quiet; ++k) {
                JoypadState& pad = input->joypads[k];
                if (dice() % 12 == 0) {
                    static constexpr int32_t Stick[5][2] = {{0, 0}, {-1000, 0}, {1000, 0}, {0, -1000}, {0, 1000}};
                    const auto& to = Stick[dice() % 5];
                    pad.x = to[0];
                    pad.y = to[1];
                }
                pad.buttons[0] = dice() % 9 == 0 ? KeyDown : 0;
                pad.buttons[1] = dice() % 15 == 0 ? KeyDown : 0;
            }
            recorded += playRecorded(writer, inputs, lengths.next()) ? 1 : 0;
        }
        finalHash_ = testMatch.hash();
        writer.finish();
        return recorded;
    }

    // One frame as the game plays and records it; false when it could not be drawn.
    bool playRecorded(ReplayWriter& writer, InputScript& inputs, uint32_t ms)
    {
        Clock::advance(ms);
        const uint32_t now = Clock::tick();
        // As the game reads them: with the pads plugged in so far.
        InputDevices::capture(inputs, InputDevices::openNewPads());
        if (!Replays::step(testMatch, inputs, now))
            return false;
        writer.frame(now, inputs, testMatch);
        return true;
    }

    std::vector<char> bytes() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::vector<char>& data) const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    // Runs the check with standard output caught; the replay plays on `ending` when given.
    int verify(std::string& said, MatchState* ending = nullptr) const
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = Replays::verify(path_, Version, ending);
        said = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        return status;
    }

    std::string path_;
    uint64_t finalHash_ = 0;
};

TEST_F(ReplayTest, ARecordedSessionVerifiesFrameForFrame)
{
    const int frames = record(6000);
    ASSERT_GT(frames, 5000);
    const auto size = std::filesystem::file_size(path_);
    std::string said;
    const auto replayed = std::make_unique<MatchState>();
    EXPECT_EQ(verify(said, replayed.get()), 0) << said;
    EXPECT_NE(said.find("replay verified: " + std::to_string(frames) + " frames, "), std::string::npos) << said;
    EXPECT_EQ(replayed->hash(), finalHash_) << "the replay ends where the session ended";
    RecordProperty("bytes", std::to_string(size));
}

// The soak's random players over three whole matches at random frame
// lengths, with two computer players and the items only the blocks leave:
// the replay plays the session again to its last frame.
TEST_F(ReplayTest, TheSoaksRandomMatchesVerify)
{
    const ReplayHeader header = Replays::headerFor(Version, testMatch.seating, testMatch.options, 20261219,
                                                   Clock::tick());
    Replays::startSession(testMatch, header);
    ReplayWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path_, header, error)) << error;
    SoakPlayers players(testMatch, *input, 20261219, SoakPlayers::Drops::FromBlocksOnly);
    FrameLengths lengths(0, 20261219);
    InputScript inputs{};
    constexpr int Matches = 3;
    int started = 0;
    int frames = 0;
    // The first pad confirms the title and each result.
    while (!(started == Matches && scene.is(SceneState::Result)) && frames < 40000) {
        const bool menu = scene.is(SceneState::Title) || scene.is(SceneState::Result);
        if (menu) {
            players.releaseAll();
            input->joypads[0].buttons[0] = frames % 20 < 10 ? KeyDown : 0;
        }
        players.beforeFrame(true);
        const bool before = scene.is(SceneState::Intro);
        frames += playRecorded(writer, inputs, lengths.next()) ? 1 : 0;
        started += !before && scene.is(SceneState::Intro) ? 1 : 0;
        players.afterFrame();
    }
    writer.finish();
    ASSERT_EQ(started, Matches);
    ASSERT_TRUE(scene.is(SceneState::Result)) << "the last match ended";

    std::string said;
    const auto replayed = std::make_unique<MatchState>();
    EXPECT_EQ(verify(said, replayed.get()), 0) << said;
    EXPECT_NE(said.find("replay verified: " + std::to_string(frames) + " frames, 3 matches"), std::string::npos)
        << said;
    EXPECT_EQ(replayed->hash(), testMatch.hash());
}

TEST_F(ReplayTest, UnchangedInputsCostAByteAFrame)
{
    // A minute at 16 ms: the two computer players play, the pads rest.
    const int frames = record(3750, true);
    std::string said;
    EXPECT_EQ(verify(said), 0) << said;
    EXPECT_NE(said.find(", 1 matches"), std::string::npos) << said;
    // A byte a frame, a digest of 13 bytes a second, and the header.
    EXPECT_LE(std::filesystem::file_size(path_), static_cast<std::uintmax_t>(frames + 60 * 13 + 81));
}

TEST_F(ReplayTest, DamagedOrForeignFilesAreRefusedWithTheirCause)
{
    record(1500);
    const std::vector<char> good = bytes();
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* name;
        std::vector<char> data;
        int status;
        const char* says;
    };
    std::vector<char> otherVersion = good;
    otherVersion[19] = '8';  // the first digit of the version
    // Other dice than those the session was played with: the field is built
    // otherwise and the first digest differs.
    std::vector<char> wrongDigest = good;
    wrongDigest[16 + 2 + 1 + std::string(Version).size() + 4] ^= 0x01;
    std::vector<char> cut(good.begin(), good.end() - 40);
    // The computer players' strength ends the header: another one plays
    // them otherwise, and one the game does not know is refused.
    const std::size_t strengthAt = 16 + 2 + 1 + std::string(Version).size() + 4 + 4 + 16 + 4 + 4 + 12;
    ASSERT_EQ(good[strengthAt], static_cast<char>(CpuLevel::Normal));
    std::vector<char> otherStrength = good;
    otherStrength[strengthAt] = static_cast<char>(CpuLevel::Hard);
    std::vector<char> unknownStrength = good;
    unknownStrength[strengthAt] = static_cast<char>(CpuLevelCount);
    const Case cases[] = {
        {"empty", {}, 2, "not a replay"},
        {"a picture", {'\x89', 'P', 'N', 'G', '\r', '\n'}, 2, "not a replay"},
        {"only the magic", std::vector<char>(good.begin(), good.begin() + 16), 2, "ends inside its header"},
        {"another version", otherVersion, 2, "made by blastpit 8.9.9-test"},
        {"other dice", wrongDigest, 1, "replay differs at frame"},
        {"cut short", cut, 0, "the file ends early"},
        {"another strength", otherStrength, 1, "replay differs at frame"},
        {"an unknown strength", unknownStrength, 2, "its options are out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.data);
        std::string said;
        EXPECT_EQ(verify(said), c.status) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    std::filesystem::remove(path_);
    std::string said;
    EXPECT_EQ(verify(said), 2);
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
}

bool sameSeating(const Seating& a, const Seating& b)
{
    return a.totalPlayers == b.totalPlayers && a.joypadCount == b.joypadCount &&
           a.keyboardPlayers == b.keyboardPlayers && a.computerPlayers == b.computerPlayers;
}

// A pad plugged in while the title shows joins the match it starts: in the
// free slot after the other pads, or in a computer player's when all four
// are taken; with four people it waits. The replay seats it alike.
TEST_F(ReplayTest, APadPluggedInAtTheTitleJoinsTheNextMatchAndTheReplaySeatsItAlike)
{
    struct Case {
        const char* what;
        Seating before;
        Seating after;
    };
    const Case cases[] = {
        {"a free slot", {2, 1, 1, 0}, {3, 2, 1, 0}},
        {"a computer player's slot", {4, 2, 0, 2}, {4, 3, 0, 1}},
        {"four people", {4, 2, 2, 0}, {4, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path_);
        // The check of the last case's replay put its own devices in place.
        InputDevices::useScript(input);
        input->joypadCount = c.before.joypadCount;
        startInput();
        testMatch.seating = c.before;
        const ReplayHeader header = Replays::headerFor(Version, c.before, testMatch.options, 77, Clock::tick());
        Replays::startSession(testMatch, header);
        ReplayWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path_, header, error)) << error;
        InputScript inputs{};
        for (int f = 0; f < 200; ++f) {
            if (f == 20)
                ++input->joypadCount;
            // The first pad starts the match from the title.
            input->joypads[0].buttons[0] = f == 40 ? KeyDown : 0;
            playRecorded(writer, inputs, 16);
        }
        writer.finish();
        EXPECT_TRUE(sameSeating(testMatch.seating, c.after));
        EXPECT_FALSE(testMatch.scene.is(SceneState::Title)) << "the match has started";
        EXPECT_EQ(testMatch.playerRoster.players.size(), static_cast<std::size_t>(c.after.totalPlayers));

        std::string said;
        const auto replayed = std::make_unique<MatchState>();
        EXPECT_EQ(verify(said, replayed.get()), 0) << said;
        EXPECT_TRUE(sameSeating(replayed->seating, c.after));
        EXPECT_EQ(replayed->hash(), testMatch.hash());
    }
}

// Every strange byte after a good header ends the replay cleanly.
TEST_F(ReplayTest, ARecordOfNonsenseEndsTheReplayWithoutACrash)
{
    record(200);
    std::vector<char> data = bytes();
    const std::size_t header = 16 + 2 + 1 + std::string(Version).size() + 4 + 4 + 16 + 4;
    ASSERT_GT(data.size(), header + 10);
    for (const int junk : {0x7F, 0xFF, 0x42, 0x3F, 0x80, 0xBF}) {
        SCOPED_TRACE(junk);
        std::vector<char> bad(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(header));
        bad.insert(bad.end(), 64, static_cast<char>(junk));
        write(bad);
        std::string said;
        const int status = verify(said);
        EXPECT_TRUE(status == 0 || status == 2) << said;
    }
}

}  // namespace
}  // namespace game_test
