/*
 * Plays twelve matches in a row in one running game, from the title through each result and on by
 * continuing. Within a match every frame keeps one order: the players set their buttons, the game
 * runs, the players take note of what came of it, and the checker judges the field. The players'
 * tallies and the count of hurried matches build up over the whole run and are judged at the end,
 * so random play that hardly touched an item or a bomb type fails too.
 */
#include "GameFixture.h"

#include <sstream>

#include "support/FieldChecker.h"
#include "support/SoakPlayers.h"

namespace game_test {
namespace {

// Whole matches played by four players who push random buttons, with the
// field's rules checked on every frame. Under the sanitizers this also
// catches any out-of-bounds access that a rare interplay reaches.
class SoakTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The pads are set before startInput(), and the assertion then checks that the game's own
        // count came to two. A fatal failure here keeps the test body from running.
        input->joypadCount = 2;
        startInput();
        ASSERT_EQ(joypadCount, 2);
        keyboardPlayers = 2;
        totalPlayers = 4;
    }
};

TEST_F(SoakTest, RandomPlayersFinishEveryMatchAndKeepTheFieldSound)
{
    SoakPlayers players(*input, 20261218);
    FieldChecker checker;
    startNewGameFromTitle();
    constexpr int Matches = 12;
    // 193600 ms, counted in frames. A match that never ends stops at this limit and fails the
    // scene check after the loop instead of running for good.
    constexpr int MatchFrameLimit = (3600 + 5000 + 181000 + 4000) / static_cast<int>(FrameMs);
    int hurriedMatches = 0;
    for (int match = 1; match <= Matches; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        // True for matches 6 and 12, hence the Matches / 6 = 2 hurried matches asked for at the
        // end.
        const bool cautious = match % 6 == 0;  // left to the hurry and the clock
        bool hurried = false;
        int frames = 0;
        while (sceneState != SceneState::Result && frames < MatchFrameLimit) {
            players.beforeFrame(!cautious);
            frame();
            players.afterFrame();
            hurried = hurried || arena.hurryActive;
            ++frames;
            const std::string broken = checker.afterFrame();
            ASSERT_EQ(broken, "") << "frame " << frames;
        }
        ASSERT_EQ(sceneState, SceneState::Result) << "ended within its three minutes";
        hurriedMatches += hurried ? 1 : 0;
        if (cautious) {
            EXPECT_TRUE(hurried) << "bombs fell from the sky in the cautious match";
        }

        // The field runs on under the result; then player 3 (key set 1) continues.
        players.releaseAll();
        for (int i = 0; i < 30; ++i) {
            frame();
            players.afterFrame();
            ASSERT_EQ(checker.afterFrame(), "") << "under the result";
        }
        resultScreen.continueSelected = true;
        // The key is down for one frame only. The scene must have left Result by then, or the next
        // match's loop would end before its first frame.
        setKey(KeyCode::R, true);
        frame();
        setKey(KeyCode::R, false);
        ASSERT_EQ(sceneState, SceneState::Intro) << "continue";
    }

    std::ostringstream used;
    for (int kind = 0; kind < SoakPlayers::ItemKinds; ++kind) {
        used << " " << players.itemsTaken[static_cast<std::size_t>(kind)];
        EXPECT_GE(players.itemsTaken[static_cast<std::size_t>(kind)], 10) << "item kind " << kind << " taken";
    }
    EXPECT_GE(players.kicks, 20);
    EXPECT_GE(players.remoteBlasts, 10);
    EXPECT_GE(players.minesLaid, 4);
    EXPECT_GE(players.mineBlasts, 2);
    EXPECT_GE(hurriedMatches, Matches / 6);
    RecordProperty("itemsTaken", used.str());
    std::cout << "items taken by kind:" << used.str() << "; kicks " << players.kicks << ", remote blasts "
              << players.remoteBlasts << ", mines laid " << players.minesLaid << ", mine blasts " << players.mineBlasts
              << ", hurry bombs " << players.hurryBombs << ", matches hurried " << hurriedMatches << "\n";
}

}  // namespace
}  // namespace game_test
