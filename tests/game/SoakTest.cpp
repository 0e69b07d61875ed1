#include "GameFixture.h"

#include <random>
#include <set>
#include <sstream>

#include "platform/Clock.h"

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
        input->joypadCount = 2;
        ASSERT_TRUE(inputSystem.init());
        ASSERT_EQ(joypadCount, 2);
        keyboardPlayers = 2;
        totalPlayers = 4;
    }

    // A new random intention for each player every few frames. Players who
    // drop no bombs leave the match to the hurry and the clock.
    void pushRandomButtons(std::mt19937& dice, bool dropBombs)
    {
        std::uniform_int_distribution<int> pick(0, 9);
        for (int pad = 0; pad < 2; ++pad) {
            if (pick(dice) < 8)
                continue;
            JoypadState& state = input->joypads[pad];
            const int direction = pick(dice) % 5;
            state.x = direction == 1 ? -1000 : direction == 2 ? 1000 : 0;
            state.y = direction == 3 ? -1000 : direction == 4 ? 1000 : 0;
            state.buttons[0] = dropBombs && pick(dice) < 3 ? KeyDown : 0;
            state.buttons[1] = pick(dice) < 1 ? KeyDown : 0;
        }
        const uint8_t keySets[2][6] = {
            {KeyCode::A, KeyCode::D, KeyCode::W, KeyCode::S, KeyCode::R, KeyCode::F},
            {KeyCode::J, KeyCode::L, KeyCode::I, KeyCode::K, KeyCode::P, KeyCode::Semicolon},
        };
        for (const auto& keys : keySets) {
            if (pick(dice) < 8)
                continue;
            const int direction = pick(dice) % 5;
            for (int k = 0; k < 4; ++k)
                setKey(keys[k], direction == k + 1);
            setKey(keys[4], dropBombs && pick(dice) < 3);
            setKey(keys[5], pick(dice) < 1);
        }
    }

    static void checkField(const char* when)
    {
        SCOPED_TRACE(when);
        for (int col = 0; col < GridColumns; ++col) {
            for (int row = 0; row < GridRows; ++row) {
                const int code = static_cast<int>(cellGrid.codeAt(col, row));
                ASSERT_GE(code, 0);
                ASSERT_LE(code, 8);
                const bool pillarPlace = col % 2 == 1 && row % 2 == 1;
                ASSERT_EQ(code == static_cast<int>(CellCode::Pillar), pillarPlace)
                    << "pillars stand where they were built: " << col << "," << row;
            }
        }
        std::set<std::pair<int, int>> blockCells;
        for (const Block& block : arena.blocks)
            ASSERT_TRUE(blockCells.insert({block.col, block.row}).second) << "two blocks in one cell";

        int inPlay = 0;
        for (const Player& player : playerRoster.players) {
            ASSERT_GE(player.x, 24.0);
            ASSERT_LE(player.x, 280.0);
            ASSERT_GE(player.y, 40.0);
            ASSERT_LE(player.y, 200.0);
            ASSERT_GE(player.bombsOnField, 0);
            ASSERT_LE(player.bombsOnField, player.bombCapacity);
            inPlay += player.inPlay ? 1 : 0;
        }
        ASSERT_EQ(playerRoster.playersIn, inPlay);
        for (const std::vector<Bomb>* bombs : {&fieldObjects.normalBombs, &fieldObjects.piercingBombs,
                                               &fieldObjects.remoteBombs, &fieldObjects.mines}) {
            for (const Bomb& bomb : *bombs) {
                ASSERT_GE(bomb.col, 0);
                ASSERT_LT(bomb.col, GridColumns);
                ASSERT_GE(bomb.row, 0);
                ASSERT_LT(bomb.row, GridRows);
            }
        }
    }
};

TEST_F(SoakTest, RandomPlayersFinishEveryMatchAndKeepTheFieldSound)
{
    std::mt19937 dice(20261218);
    startNewGameFromTitle();
    constexpr int Matches = 6;
    constexpr int MatchFrameLimit = (3600 + 5000 + 181000 + 4000) / static_cast<int>(FrameMs);
    for (int match = 1; match <= Matches; ++match) {
        std::ostringstream name;
        name << "match " << match;
        const bool cautious = match == Matches;  // the last match runs into the hurry
        bool hurried = false;
        int frames = 0;
        while (sceneState != SceneState::Result && frames < MatchFrameLimit) {
            if (sceneState == SceneState::Play)
                pushRandomButtons(dice, !cautious);
            frame();
            hurried = hurried || arena.hurryActive;
            ++frames;
            checkField(name.str().c_str());
            if (HasFatalFailure())
                return;
        }
        ASSERT_EQ(sceneState, SceneState::Result) << name.str() << " ended within its three minutes";
        const int winner = playerRoster.winnerIndex;
        EXPECT_TRUE(winner == PlayerRoster::NoWinner || (winner >= 0 && winner < totalPlayers));
        if (cautious) {
            EXPECT_TRUE(hurried) << "bombs fell from the sky in the cautious match";
        }

        // Everybody lets go; then player 3 (key set 1) continues.
        for (JoypadState& pad : input->joypads)
            pad = JoypadState{};
        for (int code = 0; code < 256; ++code)
            input->keys[code] = 0;
        for (int i = 0; i < 30; ++i)
            frame();
        resultScreen.continueSelected = true;
        setKey(KeyCode::R, true);
        frame();
        setKey(KeyCode::R, false);
        ASSERT_EQ(sceneState, SceneState::Intro) << "continue after " << name.str();
    }
}

}  // namespace
}  // namespace game_test
