#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OptionsRules.h"

namespace {

struct RulesCase {
    int joypads;
    const char* joypadText;
    const char* keyboardText;
    std::vector<std::string> entries;
    // Player line after choosing each entry, first entry first.
    std::vector<std::string> playerTexts;
    int minKeyboard;
    int maxKeyboard;
};

const RulesCase rulesCases[] = {
    {0, "0本のジョイパッドが検出できました", "キーボードを使用して2名参加して下さい", {"2人参加"},
     {"プレイヤー数：2人"}, 2, 2},
    {1, "1本のジョイパッドが検出できました", "キーボードを使用して1名以上参加して下さい",
     {"1人参加", "2人参加"}, {"プレイヤー数：2人", "プレイヤー数：3人"}, 1, 2},
    {2, "2本のジョイパッドが検出できました", "キーボードを使用してあと2人まで参加できます",
     {"0人参加", "1人参加", "2人参加"}, {"プレイヤー数：2人", "プレイヤー数：3人", "プレイヤー数：4人"}, 0, 2},
    {3, "3本のジョイパッドが検出できました", "キーボードを使用してあと1人まで参加できます",
     {"0人参加", "1人参加"}, {"プレイヤー数：3人", "プレイヤー数：4人"}, 0, 1},
    {4, "4本のジョイパッドが検出できました", "キーボードは使用できません", {"0人参加"},
     {"プレイヤー数：4人"}, 0, 0},
};

void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.joypads << " joypads"; }

class OptionsRulesByJoypads : public ::testing::TestWithParam<RulesCase> {};

TEST_P(OptionsRulesByJoypads, TextsAndEntries)
{
    const RulesCase& c = GetParam();
    const OptionsRules rules(c.joypads);
    EXPECT_EQ(rules.joypadText(), c.joypadText);
    EXPECT_EQ(rules.keyboardText(), c.keyboardText);
    EXPECT_EQ(rules.entries(), c.entries);
    EXPECT_EQ(rules.minKeyboardPlayers(), c.minKeyboard);
    EXPECT_EQ(rules.maxKeyboardPlayers(), c.maxKeyboard);
    EXPECT_EQ(rules.initialPlayerText(), c.playerTexts.front());
}

TEST_P(OptionsRulesByJoypads, OkWithoutTouchingAnythingTakesTheFirstEntryAndFullScreen)
{
    const RulesCase& c = GetParam();
    const OptionsRules rules(c.joypads);
    StartOptions options;
    rules.confirm(0, options);
    EXPECT_EQ(options.keyboardPlayers, c.minKeyboard);
    EXPECT_EQ(options.totalPlayers, c.minKeyboard + c.joypads);
    EXPECT_FALSE(options.windowedMode);
    EXPECT_TRUE(options.startConfirmed);
}

TEST_P(OptionsRulesByJoypads, EveryEntryGivesTwoToFourPlayersAndAtMostTwoOnTheKeyboard)
{
    const RulesCase& c = GetParam();
    const OptionsRules rules(c.joypads);
    for (int index = 0; index < static_cast<int>(c.entries.size()); ++index) {
        SCOPED_TRACE(index);
        StartOptions options;
        EXPECT_EQ(rules.selectEntry(index, options), c.playerTexts[static_cast<size_t>(index)]);
        EXPECT_EQ(options.keyboardPlayers, c.minKeyboard + index);
        // A change of entry alone does not settle the total; OK does.
        EXPECT_EQ(options.totalPlayers, 0);

        rules.confirm(index, options);
        EXPECT_EQ(options.keyboardPlayers, c.minKeyboard + index);
        EXPECT_EQ(options.totalPlayers, c.minKeyboard + index + c.joypads);
        EXPECT_GE(options.totalPlayers, 2);
        EXPECT_LE(options.totalPlayers, 4);
        EXPECT_LE(options.keyboardPlayers, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Joypads, OptionsRulesByJoypads, ::testing::ValuesIn(rulesCases),
                         [](const ::testing::TestParamInfo<RulesCase>& param) {
                             return "J" + std::to_string(param.param.joypads);
                         });

TEST(OptionsRules, JoypadCountsOutsideTheTableAreClamped)
{
    struct Case {
        int joypads;
        int asJoypads;
    };
    for (const Case c : {Case{-1, 0}, Case{-100, 0}, Case{5, 4}, Case{1000, 4}}) {
        SCOPED_TRACE(c.joypads);
        const OptionsRules rules(c.joypads);
        const OptionsRules expected(c.asJoypads);
        EXPECT_EQ(rules.joypads(), c.asJoypads);
        EXPECT_EQ(rules.joypadText(), expected.joypadText());
        EXPECT_EQ(rules.keyboardText(), expected.keyboardText());
        EXPECT_EQ(rules.entries(), expected.entries());
        StartOptions options;
        rules.confirm(0, options);
        EXPECT_EQ(options.totalPlayers, c.asJoypads == 0 ? 2 : 4);
    }
}

TEST(OptionsRules, StraySelectionCountsAsTheNearestEntry)
{
    // With two joypads an unselected combo (-1) must not give a one-player match.
    const OptionsRules rules(2);
    struct Case {
        int index;
        int keyboard;
    };
    for (const Case c : {Case{-1, 0}, Case{-2147483647 - 1, 0}, Case{3, 2}, Case{2147483647, 2}}) {
        SCOPED_TRACE(c.index);
        StartOptions options;
        rules.confirm(c.index, options);
        EXPECT_EQ(options.keyboardPlayers, c.keyboard);
        EXPECT_EQ(options.totalPlayers, c.keyboard + 2);
    }
}

TEST(OptionsRules, ScreenModeAndCancelTouchOnlyTheirOwnValue)
{
    const OptionsRules rules(1);
    StartOptions options;
    options.keyboardPlayers = 2;
    options.totalPlayers = 3;

    rules.chooseWindow(options);
    EXPECT_TRUE(options.windowedMode);
    rules.cancel(options);
    EXPECT_FALSE(options.startConfirmed);
    // The screen mode chosen stays even though the dialog was cancelled.
    EXPECT_TRUE(options.windowedMode);
    EXPECT_EQ(options.keyboardPlayers, 2);
    EXPECT_EQ(options.totalPlayers, 3);

    rules.chooseFullScreen(options);
    EXPECT_FALSE(options.windowedMode);
}

}  // namespace
