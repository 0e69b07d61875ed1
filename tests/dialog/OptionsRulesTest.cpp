/*
 * Checks how OptionsRules turns a joypad count into the texts, entry lists and player counts of a
 * start dialog. Calls that choose something write into a StartOptions that the test owns, and the
 * total of players stays 0 until confirm or confirmChoices settles it. One table, with a row for
 * each joypad count from 0 to 4, drives the parameterized tests; the later ones add computer
 * players, screen mode and online play. Two tests walk through whole ranges of counts, including
 * impossible ones, and check limits instead of exact results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OptionsRules.h"

namespace {

struct RulesCase {
    int joypads;
    const char* joypadText;
    const char* keyboardText;
    // Entry i stands for minKeyboard + i people at the keyboard, so the list runs from the minimum
    // to the maximum. With one joypad, entry 1 is two keyboard players and three players in all.
    std::vector<std::string> entries;
    // Player line after choosing each entry, first entry first.
    std::vector<std::string> playerTexts;
    int minKeyboard;
    int maxKeyboard;
};

// The rows follow from two limits: two to four players in all, and at most two on the keyboard.
// The minimum is therefore 2 less the joypads, but not below 0, and the maximum is 4 less the
// joypads, but not above 2. Three joypads give 0 and 1; no joypads give 2 and 2.
const RulesCase rulesCases[] = {
    {0,
     "0本のジョイパッドが検出できました",
     "キーボードを使用して2名参加して下さい",
     {"2人参加"},
     {"プレイヤー数：2人"},
     2,
     2},
    {1,
     "1本のジョイパッドが検出できました",
     "キーボードを使用して1名以上参加して下さい",
     {"1人参加", "2人参加"},
     {"プレイヤー数：2人", "プレイヤー数：3人"},
     1,
     2},
    {2,
     "2本のジョイパッドが検出できました",
     "キーボードを使用してあと2人まで参加できます",
     {"0人参加", "1人参加", "2人参加"},
     {"プレイヤー数：2人", "プレイヤー数：3人", "プレイヤー数：4人"},
     0,
     2},
    {3,
     "3本のジョイパッドが検出できました",
     "キーボードを使用してあと1人まで参加できます",
     {"0人参加", "1人参加"},
     {"プレイヤー数：3人", "プレイヤー数：4人"},
     0,
     1},
    {4, "4本のジョイパッドが検出できました", "キーボードは使用できません", {"0人参加"}, {"プレイヤー数：4人"}, 0, 0},
};

// GoogleTest finds this by the argument's namespace, so it must stay in the namespace of
// RulesCase. A failing case then shows up as "3 joypads" and not as a dump of bytes.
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
    // The text shown before anything is chosen has to agree with the first entry, because that is
    // the one OK takes when the list is left alone.
    EXPECT_EQ(rules.initialPlayerText(), c.playerTexts.front());
}

TEST_P(OptionsRulesByJoypads, OkWithoutTouchingAnythingTakesTheFirstEntryAndFullScreen)
{
    const RulesCase& c = GetParam();
    const OptionsRules rules(c.joypads);
    StartOptions options;
    // No selectEntry comes before this, so confirm itself must fill in both counts. With one
    // joypad that is 1 on the keyboard and 1 + 1 = 2 in all.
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
        // Fresh options for each entry: a total settled by the confirm of the previous round would
        // otherwise spoil the check for 0 below.
        StartOptions options;
        EXPECT_EQ(rules.selectEntry(index, options), c.playerTexts[static_cast<size_t>(index)]);
        EXPECT_EQ(options.keyboardPlayers, c.minKeyboard + index);
        // A change of entry alone does not settle the total; OK does.
        EXPECT_EQ(options.totalPlayers, 0);

        // The index is passed again, so confirm does not depend on the earlier selectEntry. Three
        // joypads and entry 1 give 0 + 1 = 1 on the keyboard and 1 + 3 = 4 in all.
        rules.confirm(index, options);
        EXPECT_EQ(options.keyboardPlayers, c.minKeyboard + index);
        EXPECT_EQ(options.totalPlayers, c.minKeyboard + index + c.joypads);
        EXPECT_GE(options.totalPlayers, 2);
        EXPECT_LE(options.totalPlayers, 4);
        EXPECT_LE(options.keyboardPlayers, 2);
    }
}

// The generator names the tests J0 to J4. GoogleTest requires names that are unique within the
// suite, so two rows must not share a joypad count.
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
    // Below 0 counts as 0 and above 4 as 4. The rules built from the clamped count serve as the
    // expected result, so no text is repeated here.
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
        // Entry 0 is two keyboard players when the count is clamped to 0, and nobody on the
        // keyboard when it is clamped to 4, which gives totals of 2 and 4.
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
    // Two joypads offer entries 0 to 2, so -1 becomes 0 and 3 becomes 2. The ends of the int range
    // must do the same; the lowest is written as a subtraction because its digits alone do not fit
    // an int.
    for (const Case c : {Case{-1, 0}, Case{-2147483647 - 1, 0}, Case{3, 2}, Case{2147483647, 2}}) {
        SCOPED_TRACE(c.index);
        StartOptions options;
        rules.confirm(c.index, options);
        EXPECT_EQ(options.keyboardPlayers, c.keyboard);
        EXPECT_EQ(options.totalPlayers, c.keyboard + 2);
    }
}

struct ComputerCase {
    int joypads;
    int keyboard;
    std::vector<std::string> computerEntries;
};

TEST(OptionsRules, ComputerPlayersAreOfferedUpToTheFreeSlotsAndAllFourToWatchWithoutJoypads)
{
    // People are joypads plus keyboard. The list starts at the computer players needed to reach
    // two in all and ends at 4 less the people; without joypads the match of four computers is
    // added. For 0 and 2 this gives none, 1, 2 and then 4, since three would make five players.
    // The position in the list is therefore not always the number of computer players.
    const ComputerCase cases[] = {
        {0, 2, {"CPUなし", "CPU 1人", "CPU 2人", "CPU 4人"}},
        {0, 1, {"CPU 1人", "CPU 2人", "CPU 3人", "CPU 4人"}},
        {1, 0, {"CPU 1人", "CPU 2人", "CPU 3人"}},
        {1, 1, {"CPUなし", "CPU 1人", "CPU 2人"}},
        {2, 0, {"CPUなし", "CPU 1人", "CPU 2人"}},
        {2, 2, {"CPUなし"}},
        {3, 1, {"CPUなし"}},
        {4, 0, {"CPUなし"}},
        {0, 0, {"CPU 4人"}},  // nobody at the keys: only the match of four to watch
    };
    for (const ComputerCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.joypads) + " joypads, " + std::to_string(c.keyboard) + " on the keyboard");
        EXPECT_EQ(OptionsRules(c.joypads).computerEntries(c.keyboard), c.computerEntries);
    }
}

TEST(OptionsRules, WithComputerPlayersOneKeyboardPlayerIsEnough)
{
    const OptionsRules rules(0);
    EXPECT_EQ(rules.keyboardEntries(0), rules.entries());
    // One computer player and one person already make two, so the minimum at the keyboard drops
    // from two to one.
    EXPECT_EQ(rules.keyboardEntries(1), (std::vector<std::string>{"1人参加", "2人参加"}));
    // Three computer players leave 4 - 3 = 1 place.
    EXPECT_EQ(rules.keyboardEntries(3), (std::vector<std::string>{"1人参加"}));

    // From the defaults: one computer player, then one keyboard player, then three computer players.
    StartOptions options;
    // The computer list depends on the people present, so the keyboard count has to be set before
    // an entry is chosen. With two people the list starts at none, and entry 1 is one computer
    // player.
    options.keyboardPlayers = rules.minKeyboardPlayers();
    EXPECT_EQ(rules.chooseComputerEntry(1, options), "プレイヤー数：3人");
    EXPECT_EQ(options.keyboardPlayers, 2);
    // The same index now means something else: beside one computer player the keyboard list starts
    // at one person, so entry 0 gives 1 + 1 = 2 players.
    EXPECT_EQ(rules.chooseKeyboardEntry(0, options), "プレイヤー数：2人");
    EXPECT_EQ(options.keyboardPlayers, 1);
    EXPECT_EQ(options.computerPlayers, 1);
    // With one person the computer list starts at one, so entry 2 is three computer players and
    // the total is 1 + 3 = 4.
    EXPECT_EQ(rules.chooseComputerEntry(2, options), "プレイヤー数：4人");
    EXPECT_EQ(options.computerPlayers, 3);
    EXPECT_EQ(options.totalPlayers, 0) << "OK settles the total";
    rules.confirmChoices(options);
    EXPECT_EQ(options.totalPlayers, 4);

    // Back to no computer players: the lone keyboard player gets a partner again.
    rules.chooseComputerEntry(0, options);
    EXPECT_EQ(options.computerPlayers, 1) << "with one person the first entry is one computer player";
    // Two people are set by hand so that the computer list starts at none again and entry 0 really
    // means no computer players.
    options.keyboardPlayers = 2;
    rules.chooseComputerEntry(0, options);
    EXPECT_EQ(options.computerPlayers, 0);
    EXPECT_EQ(options.keyboardPlayers, 2);
}

TEST(OptionsRules, FourComputerPlayersMakeAMatchToWatchAndAKeyboardEntryBringsThePeopleBack)
{
    const OptionsRules rules(0);
    StartOptions options;
    options.keyboardPlayers = 1;
    options.computerPlayers = 1;
    // After CPU 1, 2 and 3: all four.
    EXPECT_EQ(rules.chooseComputerEntry(3, options), "プレイヤー数：4人");
    EXPECT_EQ(options.computerPlayers, 4);
    EXPECT_EQ(options.keyboardPlayers, 0);
    EXPECT_EQ(rules.keyboardEntries(4), (std::vector<std::string>{"0人参加"}));
    // OK must accept an empty keyboard here. Raising it to the usual minimum would turn the match
    // to watch into something else.
    rules.confirmChoices(options);
    EXPECT_EQ(options.totalPlayers, 4);
    EXPECT_EQ(options.computerPlayers, 4) << "kept by OK";

    rules.chooseKeyboardEntry(0, options);
    rules.confirmChoices(options);
    // Only the sum is checked, so this does not fix how the four places are split between people
    // and computer players.
    EXPECT_EQ(options.keyboardPlayers + options.computerPlayers, 4);

    // With a joypad its player takes part: no match to watch.
    const OptionsRules withPad(1);
    StartOptions padded;
    // One joypad leaves three places, so four computer players are cut to three, and 1 + 3 = 4
    // leaves nobody on the keyboard.
    padded.computerPlayers = 4;
    withPad.confirmChoices(padded);
    EXPECT_EQ(padded.computerPlayers, 3);
    EXPECT_EQ(padded.totalPlayers, 4);
}

TEST(OptionsRules, EveryChoiceOfEitherListGivesTwoToFourPlayersWithSomebodyAtTheMachineOrFourToWatch)
{
    // Some starting points cannot be played, such as four joypads with two on the keyboard and
    // three computer players, nine in all. The indexes also run past the end of each list, and one
    // choice followed by OK must still end within the limits.
    for (int joypads = 0; joypads <= 4; ++joypads) {
        const OptionsRules rules(joypads);
        for (int computers = 0; computers <= 3; ++computers) {
            for (int keyboard = 0; keyboard <= 2; ++keyboard) {
                for (int index = -1; index <= 4; ++index) {
                    SCOPED_TRACE(std::to_string(joypads) + "/" + std::to_string(keyboard) + "/" +
                                 std::to_string(computers) + " entry " + std::to_string(index));
                    // Each list starts from its own options, so the outcome of one choice does not
                    // feed the other.
                    for (bool keyboardList : {true, false}) {
                        StartOptions options;
                        options.keyboardPlayers = keyboard;
                        options.computerPlayers = computers;
                        if (keyboardList)
                            rules.chooseKeyboardEntry(index, options);
                        else
                            rules.chooseComputerEntry(index, options);
                        rules.confirmChoices(options);
                        EXPECT_GE(options.totalPlayers, 2);
                        EXPECT_LE(options.totalPlayers, 4);
                        EXPECT_TRUE(options.keyboardPlayers + joypads >= 1 || options.computerPlayers == 4);
                        EXPECT_LE(options.keyboardPlayers, 2);
                        EXPECT_GE(options.computerPlayers, 0);
                        EXPECT_LE(options.computerPlayers, 4);
                    }
                }
            }
        }
    }
}

// Counts remembered from a run with other joypads, or given on the command
// line: the nearest that the joypads now allow, and those that fit are kept.
TEST(OptionsRules, CountsChosenWithOtherJoypadsAreFittedToTheseOnes)
{
    for (int joypads = 0; joypads <= 4; ++joypads) {
        const OptionsRules rules(joypads);
        for (int computers = -1; computers <= 4; ++computers) {
            for (int keyboard = -1; keyboard <= 3; ++keyboard) {
                SCOPED_TRACE(std::to_string(joypads) + " joypads, " + std::to_string(keyboard) + " keyboard, " +
                             std::to_string(computers) + " computers");
                StartOptions options;
                options.keyboardPlayers = keyboard;
                options.computerPlayers = computers;
                rules.confirmChoices(options);
                EXPECT_GE(options.totalPlayers, 2);
                EXPECT_LE(options.totalPlayers, 4);
                // The limits of each count depend on the other, so they are asked for with the
                // settled values. A pair in which only one side had been fitted would fail here.
                EXPECT_GE(options.keyboardPlayers, rules.minKeyboardPlayers(options.computerPlayers));
                EXPECT_LE(options.keyboardPlayers, rules.maxKeyboardPlayers(options.computerPlayers));
                EXPECT_GE(options.computerPlayers, rules.minComputerPlayers(options.keyboardPlayers));
                EXPECT_LE(options.computerPlayers, rules.maxComputerPlayers(options.keyboardPlayers));
                // Judges the counts as they came in by the same limits. Two joypads, one keyboard
                // and one computer player make four and must come back unchanged; a negative
                // computer count is never taken as fitting.
                const bool fitted = keyboard >= rules.minKeyboardPlayers(computers) &&
                                    keyboard <= rules.maxKeyboardPlayers(computers) && computers >= 0 &&
                                    computers >= rules.minComputerPlayers(keyboard) &&
                                    computers <= rules.maxComputerPlayers(keyboard);
                if (fitted) {
                    EXPECT_EQ(options.keyboardPlayers, keyboard);
                    EXPECT_EQ(options.computerPlayers, computers);
                }
            }
        }
    }
}

TEST(OptionsRules, ScreenModeAndCancelTouchOnlyTheirOwnValue)
{
    const OptionsRules rules(1);
    StartOptions options;
    // Set by hand to 2 + 1 joypad = 3, so a screen mode call or cancel that worked the counts out
    // anew or cleared them would show.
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

// Joining needs an address one can join; hosting and playing here need none.
TEST(OptionsRules, OkAnswersOnlineOnlyWithAnAddressOneCanJoin)
{
    // Spaces around the address are dropped, but an address that cannot be joined is otherwise
    // kept as typed. A port may be left out; if there is a colon, a number from 1 to 65535 must
    // follow it. Brackets keep the colons of an IPv6 address apart from the one before the port.
    const struct {
        const char* typed;
        bool joinable;
        const char* kept;
    } cases[] = {
        {"", false, ""},
        {"   ", false, ""},
        {"box", true, "box"},
        {"  10.0.0.7:7000 ", true, "10.0.0.7:7000"},
        {"box:", false, "box:"},
        {"box:0", false, "box:0"},
        {"box:65536", false, "box:65536"},
        {"box:77x", false, "box:77x"},
        {":7777", false, ":7777"},
        {"[::1]:7777", true, "[::1]:7777"},
        {"[::1", false, "[::1"},
    };
    const OptionsRules rules(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        StartOptions options;
        rules.chooseJoinAddress(c.typed, options);
        EXPECT_EQ(options.online.joinAddress, c.kept);
        // The three ways of playing are chosen in turn on the same options, so the address must
        // survive each change.
        for (const LaunchOptions::Online play :
             {LaunchOptions::Online::Local, LaunchOptions::Online::Host, LaunchOptions::Online::Join}) {
            rules.choosePlay(play, options);
            const bool expected = play != LaunchOptions::Online::Join || c.joinable;
            EXPECT_EQ(rules.canConfirm(options), expected);
            // The hint and the OK button have to agree: there is a hint exactly when OK is
            // refused. For "box:" that is the case with Join, but not with Local or Host.
            EXPECT_EQ(rules.addressHint(options).empty(), expected);
        }
    }
}

TEST(OptionsRules, APortOutsideTheRangeIsMovedToTheNearestAndTheOtherChoiceIsKept)
{
    const OptionsRules rules(0);
    StartOptions options;
    EXPECT_EQ(options.online.hostPort, 7777);
    rules.chooseJoinAddress("box:7000", options);
    // The first pair names its type so that the plain braces after it can be converted to it.
    // Ports below 1 become 1 and those above 65535 become 65535, while 8000 stays as it is.
    for (const auto& [asked, taken] : {std::pair{0, 1}, {-5, 1}, {8000, 8000}, {65535, 65535}, {70000, 65535}}) {
        rules.chooseHostPort(asked, options);
        EXPECT_EQ(options.online.hostPort, taken) << asked;
    }
    rules.choosePlay(LaunchOptions::Online::Host, options);
    EXPECT_EQ(options.online.joinAddress, "box:7000") << "kept for when joining is chosen again";
}

}  // namespace
