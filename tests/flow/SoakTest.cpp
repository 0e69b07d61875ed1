#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <sstream>

#include "support/FieldChecker.h"
#include "support/FrameLengths.h"
#include "support/SoakPlayers.h"

namespace game_test {
namespace {

// Whole matches played by four players who push random buttons, with the
// field's rules checked on every frame; from match to match none, one or two
// of the four are computer players, of each strength in turn. Frames last 8 ms, 16 ms, or anything from
// 1 to 100 ms, as a busy machine gives them. Under the sanitizers this also
// catches any out-of-bounds access that a rare interplay reaches.
struct SoakCase {
    uint32_t frameMs;  // 0: random lengths
    int matches;
    // Kicks take a push of some frames before the fuse runs out, so long
    // frames leave fewer of them: the game's speed follows the frame rate.
    // The random players kick less the sooner the computer players catch
    // them, so this is a floor for coverage, well below what the run kicks.
    long fewestKicks;
};

class SoakTest : public GameTest, public ::testing::WithParamInterface<SoakCase> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        seatFourWithTwoPads(2);
    }
};

TEST_P(SoakTest, RandomPlayersFinishEveryMatchAndKeepTheFieldSound)
{
    SoakPlayers players(testMatch, *input, 20261218);
    FrameLengths lengths(GetParam().frameMs, 20261218);
    FieldChecker checker;
    startNewGameFromTitle();
    const int Matches = GetParam().matches;
    // Intro, countdown, three minutes and the result's frames. Each step of
    // the clock waits for more than a second, so it loses up to a frame a second.
    constexpr int32_t MatchMsLimit = 3600 + 5000 + 180 * (1000 + static_cast<int32_t>(FrameLengths::Longest)) + 4000;
    int hurriedMatches = 0;
    for (int match = 1; match <= Matches; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        const bool cautious = match % 6 == 0;  // left to the hurry and the clock
        bool hurried = false;
        int frames = 0;
        int32_t matchMs = 0;
        while (!scene.is(SceneState::Result) && matchMs < MatchMsLimit) {
            players.beforeFrame(!cautious);
            const uint32_t ms = lengths.next();
            frame(ms);
            matchMs += static_cast<int32_t>(ms);
            players.afterFrame();
            hurried = hurried || matchClock.hurryActive;
            ++frames;
            const std::string broken = checker.afterFrame(testMatch);
            ASSERT_EQ(broken, "") << "frame " << frames << " of " << ms << " ms";
        }
        ASSERT_EQ(scene.current(), SceneState::Result) << "ended within its three minutes";
        hurriedMatches += hurried ? 1 : 0;

        // The field runs on under the result; then player 1 (joypad 1)
        // continues into a match with its share of computer players.
        players.releaseAll();
        for (int i = 0; i < 30; ++i) {
            frame(lengths.next());
            players.afterFrame();
            ASSERT_EQ(checker.afterFrame(testMatch), "") << "under the result";
        }
        computerPlayers = (match + 1) % 3;  // none in the cautious matches
        // Every strength of them in turn.
        testMatch.options.cpuLevel = static_cast<CpuLevel>(match % CpuLevelCount);
        resultScreen.continueSelected = true;
        input->joypads[0].buttons[0] = KeyDown;
        frame(lengths.next());
        input->joypads[0].buttons[0] = 0;
        ASSERT_EQ(scene.current(), SceneState::Intro) << "continue";
    }

    std::ostringstream used;
    for (int kind = 0; kind < SoakPlayers::ItemKinds; ++kind) {
        used << " " << players.itemsTaken[static_cast<std::size_t>(kind)];
        EXPECT_GE(players.itemsTaken[static_cast<std::size_t>(kind)], 10) << "item kind " << kind << " taken";
    }
    EXPECT_GE(players.kicks, GetParam().fewestKicks);
    EXPECT_GE(players.remoteBlasts, 10);
    EXPECT_GE(players.minesLaid, 4);
    EXPECT_GE(players.mineBlasts, 2);
    EXPECT_GE(hurriedMatches, Matches / 6);
    RecordProperty("itemsTaken", used.str());
    std::cout << lengths.describe() << ": items taken by kind:" << used.str() << "; kicks " << players.kicks
              << ", remote blasts " << players.remoteBlasts << ", mines laid " << players.minesLaid << ", mine blasts "
              << players.mineBlasts << ", hurry bombs " << players.hurryBombs << ", matches hurried " << hurriedMatches
              << "\n";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, SoakTest,
                         ::testing::Values(SoakCase{8, 24, 20}, SoakCase{16, 18, 8}, SoakCase{0, 40, 4}),
                         [](const ::testing::TestParamInfo<SoakCase>& soak) {
                             return soak.param.frameMs == 0 ? std::string("Random")
                                                            : std::to_string(soak.param.frameMs) + "ms";
                         });

}  // namespace
}  // namespace game_test
