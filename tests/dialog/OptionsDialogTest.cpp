/*
 * Drives the start-up options dialog through its real widgets and checks what ends up in the
 * program values, the launch options and the settings file. The values are globals, so startWith()
 * resets them before a dialog is built, and a test that needs other starting values sets them
 * after that call. Simple tests click controls on a dialog that is built but not run; modal ones
 * arm an Answerer first, since run() and chooseStartOptions() block until the dialog is answered.
 * The settings tests save a last answer to a temporary file, start from it and compare the file
 * afterwards. The death tests cover a start without a display or layout in a child process.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/DialogDisplay.h"
#include "app/Language.h"
#include "app/MessageBox.h"
#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"
#include "dialog/GtkTestInput.h"
#include "support/TestLocale.h"
#include "support/TestSupport.h"

namespace {

using gtk_test_input::Answerer;
using gtk_test_input::pressKey;

// A missing control reads as "<missing>", so the comparison fails with that text instead of
// passing null to GTK.
std::string labelText(GtkWidget* label)
{
    return label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : "<missing>";
}

// Reads the entries from the combo box's model, column 0, in list order, without opening the
// popup.
std::vector<std::string> comboEntries(GtkWidget* combo)
{
    std::vector<std::string> entries;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        // The model returns a copy of the string, freed below once the vector has its own.
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        entries.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    return entries;
}

bool isActive(GtkWidget* toggle) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)); }

std::string buttonText(GtkWidget* button)
{
    return button != nullptr ? gtk_button_get_label(GTK_BUTTON(button)) : "<missing>";
}

// The frames' titles, top to bottom.
void collectFrameLabels(GtkWidget* widget, std::vector<std::string>& labels)
{
    if (GTK_IS_FRAME(widget))
        labels.emplace_back(gtk_frame_get_label(GTK_FRAME(widget)));
    // gtk_container_forall also visits a container's internal children. The callback captures
    // nothing, as a C callback must, so the vector travels as the data pointer.
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            [](GtkWidget* child, gpointer into) {
                collectFrameLabels(child, *static_cast<std::vector<std::string>*>(into));
            },
            &labels);
}

// Program values as start-up leaves them just before the dialog.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogDisplay::open())
            SKIP_FOR_WANT_OF("no display to show the dialog on");
        // One joypad in full screen is the starting point for tests that do not call startWith()
        // themselves.
        startWith(1, false);
    }
    // The binary's tests read Japanese, whatever one of them switched to.
    void TearDown() override
    {
        testing_support::setLocaleEnvironment("ja_JP.UTF-8");
        Language::start();
    }

    // Puts the globals in a known state. The player counts start at 0 so that a value the dialog
    // writes stands out, and startConfirmed starts true so that a cancel is what changes it.
    static void startWith(int joypads, bool windowed)
    {
        joypadCount = joypads;
        windowedMode = windowed;
        startConfirmed = true;
        keyboardPlayers = 0;
        computerPlayers = 0;
        totalPlayers = 0;
    }
};

TEST_F(OptionsDialogTest, ShowsTheRulesForEveryJoypadCount)
{
    // Runs from no joypad up to four, the number that fills all the slots.
    for (int joypads = 0; joypads <= 4; ++joypads) {
        SCOPED_TRACE(joypads);
        startWith(joypads, false);
        OptionsDialog dialog;
        ASSERT_TRUE(dialog.build());
        // The expected texts come from the dialog's own rules, so this test checks that the
        // widgets show them, not that the rules are right.
        const OptionsRules& rules = dialog.rules();

        GtkWindow* window = GTK_WINDOW(dialog.window());
        EXPECT_STREQ(gtk_window_get_title(window), "起動オプション");
        EXPECT_TRUE(gtk_window_get_modal(window));
        EXPECT_FALSE(gtk_window_get_resizable(window));

        EXPECT_EQ(labelText(dialog.control("1005")), rules.joypadText());
        EXPECT_EQ(labelText(dialog.control("1007")), rules.keyboardText());
        EXPECT_EQ(labelText(dialog.control("1011")), rules.initialPlayerText());
        EXPECT_EQ(comboEntries(dialog.control("1009")), rules.entries());
        // The first entry is preselected whatever the list holds.
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1009"))), 0);
        EXPECT_TRUE(isActive(dialog.control("1013")));
        EXPECT_FALSE(isActive(dialog.control("1014")));
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.control("OK"))), "OK");
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.control("Cancel"))), "ｷｬﾝｾﾙ");
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.control("1017"))), "次回から表示しない");
        EXPECT_FALSE(isActive(dialog.control("1017")));

        // Filling the dialog in writes nothing.
        EXPECT_EQ(keyboardPlayers, 0);
        EXPECT_EQ(totalPlayers, 0);
        EXPECT_FALSE(windowedMode);
        EXPECT_TRUE(startConfirmed);
    }
}

TEST_F(OptionsDialogTest, ReadsInTheLanguageThatTheLocaleNames)
{
    // What one locale must show, with one joypad found and nothing chosen yet.
    struct Texts {
        const char* locale;
        const char* title;
        std::vector<std::string> frames;
        const char* joypads;
        const char* keyboard;
        std::vector<std::string> keyboardEntries;
        const char* players;
        const char* fullScreen;
        const char* window;
        std::vector<std::string> computerEntries;
        std::vector<std::string> playButtons;
        const char* addressHint;
        const char* dontAsk;
        const char* cancel;
    };
    // One joypad makes the counts cover singular and plural: "1 player" beside "2 players". The
    // computer list ends at 2 because 1 joypad + 1 on the keyboard + 2 computers fill the four
    // slots.
    const Texts cases[] = {
        {"en_US.UTF-8",
         "Start-up options",
         {"Input devices", "Screen mode", "Where to play"},
         "1 joypad was found",
         "Please have at least 1 player join on the keyboard",
         {"1 player", "2 players"},
         "Players: 2",
         "Full screen",
         "Window",
         {"No computer players", "1 computer player", "2 computer players"},
         {"At this machine", "Host a match on port", "Join the match at"},
         "Write the host's address as HOST or HOST:PORT",
         "Don't ask again",
         "Cancel"},
        {"ja_JP.UTF-8",
         "起動オプション",
         {"入力デバイス", "画面モード", "プレイ方法"},
         "1本のジョイパッドが検出できました",
         "キーボードを使用して1名以上参加して下さい",
         {"1人参加", "2人参加"},
         "プレイヤー数：2人",
         "フルスクリーン",
         "ウィンドウ",
         {"CPUなし", "CPU 1人", "CPU 2人"},
         {"このマシンで遊ぶ", "対戦を開く　ポート", "対戦に参加　アドレス"},
         "ホストのアドレスを HOST または HOST:PORT と入力して下さい",
         "次回から表示しない",
         "ｷｬﾝｾﾙ"},
    };
    for (const Texts& c : cases) {
        SCOPED_TRACE(c.locale);
        // The language is switched before the dialog is built, so that its texts are made in the
        // language of this case.
        testing_support::setLocaleEnvironment(c.locale);
        Language::start();
        OptionsDialog dialog;
        ASSERT_TRUE(dialog.build());
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog.window())), c.title);
        std::vector<std::string> frames;
        collectFrameLabels(dialog.window(), frames);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(labelText(dialog.control("1005")), c.joypads);
        EXPECT_EQ(labelText(dialog.control("1007")), c.keyboard);
        EXPECT_EQ(comboEntries(dialog.control("1009")), c.keyboardEntries);
        EXPECT_EQ(labelText(dialog.control("1011")), c.players);
        EXPECT_EQ(buttonText(dialog.control("1013")), c.fullScreen);
        EXPECT_EQ(buttonText(dialog.control("1014")), c.window);
        EXPECT_EQ(comboEntries(dialog.control("1016")), c.computerEntries);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::vector<std::string>{buttonText(dialog.control("1020")), buttonText(dialog.control("1021")),
                                            buttonText(dialog.control("1022"))}),
                  c.playButtons);
        // The hint line is empty until joining is chosen; the click below brings it up because the
        // address is still empty.
        EXPECT_EQ(labelText(dialog.control("1025")), "");
        gtk_button_clicked(GTK_BUTTON(dialog.control("1022")));
        EXPECT_EQ(labelText(dialog.control("1025")), c.addressHint) << "joining without an address";
        EXPECT_EQ(buttonText(dialog.control("1017")), c.dontAsk);
        EXPECT_EQ(buttonText(dialog.control("OK")), "OK");
        EXPECT_EQ(buttonText(dialog.control("Cancel")), c.cancel);
    }
}

TEST_F(OptionsDialogTest, ChosenEntryUpdatesThePlayerLineAndOkWritesTheTotals)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    GtkWidget* combo = dialog.control("1009");

    // Entry 1 is two people: 1 joypad + 2 on the keyboard = 3 players. The choice reaches
    // keyboardPlayers at once, while totalPlayers waits for OK.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    EXPECT_EQ(keyboardPlayers, 2);
    EXPECT_EQ(totalPlayers, 0);

    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：2人");
    EXPECT_EQ(keyboardPlayers, 1);

    // Back to two people, so that the total of 3 differs from the 2 that the first entry would
    // give.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 2);
    EXPECT_EQ(totalPlayers, 3);
    EXPECT_TRUE(startConfirmed);
    EXPECT_FALSE(windowedMode);
}

// Without joypads the last computer entry leaves all four slots to the
// computer: a match to watch, with nobody on the keyboard.
TEST_F(OptionsDialogTest, FourComputerPlayersAreAMatchToWatch)
{
    startWith(0, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    GtkWidget* computers = dialog.control("1016");
    // An index, not a count: the list is none, 1, 2, 4 here, so index 3 means four computer
    // players.
    gtk_combo_box_set_active(GTK_COMBO_BOX(computers), 3);
    // With the four slots taken, the keyboard list shrinks to a single entry for nobody.
    EXPECT_EQ(comboEntries(dialog.control("1009")), (std::vector<std::string>{"0人参加"}));
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：4人");
    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 0);
    EXPECT_EQ(computerPlayers, 4);
    EXPECT_EQ(totalPlayers, 4);
}

TEST_F(OptionsDialogTest, ComputerPlayersJoinFromTheirOwnListAndLetOnePersonPlay)
{
    startWith(0, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    GtkWidget* keyboard = dialog.control("1009");
    GtkWidget* computers = dialog.control("1016");
    ASSERT_NE(computers, nullptr);
    // Three is left out because 2 on the keyboard + 3 computers would make 5. Four is offered all
    // the same, as it replaces the people at the keyboard.
    EXPECT_EQ(comboEntries(computers), (std::vector<std::string>{"CPUなし", "CPU 1人", "CPU 2人", "CPU 4人"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(computers)), 0);
    // With no joypad and no computer player, two people are the one way to fill a match.
    EXPECT_EQ(comboEntries(keyboard), (std::vector<std::string>{"2人参加"}));

    // One computer player lets the keyboard offer a single person.
    gtk_combo_box_set_active(GTK_COMBO_BOX(computers), 1);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    EXPECT_EQ(comboEntries(keyboard), (std::vector<std::string>{"1人参加", "2人参加"}));
    // The selection follows the count and not the index: two people were entry 0 and are entry 1
    // now that "1人参加" stands before them.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(keyboard)), 1) << "still two on the keyboard";

    gtk_combo_box_set_active(GTK_COMBO_BOX(keyboard), 0);
    // One person alone needs at least one computer player, so "CPUなし" goes and three computers now
    // fit. One computer player moves from index 1 to index 0.
    EXPECT_EQ(comboEntries(computers), (std::vector<std::string>{"CPU 1人", "CPU 2人", "CPU 3人", "CPU 4人"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(computers)), 0) << "still one computer player";
    // Index 2 is now three computer players: 1 + 3 = 4.
    gtk_combo_box_set_active(GTK_COMBO_BOX(computers), 2);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：4人");
    // Changing either list leaves the total alone until OK.
    EXPECT_EQ(totalPlayers, 0);

    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 1);
    EXPECT_EQ(computerPlayers, 3);
    EXPECT_EQ(totalPlayers, 4);
}

TEST_F(OptionsDialogTest, ComputerPlayersAskedForOnTheCommandLineAreChosenWhenItOpens)
{
    startWith(1, false);
    // Set after startWith(), which would reset it to 0.
    computerPlayers = 2;
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    // 1 joypad + 2 computers leave one free slot, so the keyboard offers nobody or one person.
    EXPECT_EQ(comboEntries(dialog.control("1009")), (std::vector<std::string>{"0人参加", "1人参加"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1009"))), 0);
    // Index 1 stands for two computer players, since with nobody on the keyboard the list does not
    // begin at none. The total bears it out: 1 joypad + 0 + 2 = 3.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1016"))), 1);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 0);
    EXPECT_EQ(totalPlayers, 3);
}

TEST_F(OptionsDialogTest, RadioButtonsWriteTheScreenModeAtOnceAndItSurvivesCancel)
{
    // Begins in a window, so that the dialog has to mark the second radio button instead of the
    // first.
    startWith(2, true);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    EXPECT_TRUE(isActive(dialog.control("1014")));
    EXPECT_FALSE(isActive(dialog.control("1013")));

    gtk_button_clicked(GTK_BUTTON(dialog.control("1013")));
    // No OK is needed: the click itself writes the mode.
    EXPECT_FALSE(windowedMode);
    gtk_button_clicked(GTK_BUTTON(dialog.control("1014")));
    EXPECT_TRUE(windowedMode);
    // Clicking the marked button again keeps its mode.
    gtk_button_clicked(GTK_BUTTON(dialog.control("1014")));
    EXPECT_TRUE(windowedMode);

    gtk_button_clicked(GTK_BUTTON(dialog.control("Cancel")));
    // Cancel clears startConfirmed and leaves the totals unwritten, but the screen mode clicked
    // before it stays.
    EXPECT_FALSE(startConfirmed);
    EXPECT_TRUE(windowedMode);
    EXPECT_EQ(totalPlayers, 0);
}

// One way to answer the running dialog, and whether it counts as OK.
struct KeyAnswer {
    // Becomes part of the test's name, so it may hold letters, digits and underscores but no
    // spaces.
    const char* name;
    guint keyval;  // 0: the close box
    bool confirmed;
};

// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// struct's raw bytes.
void PrintTo(const KeyAnswer& answer, std::ostream* out) { *out << answer.name; }

// Joins the fixture's display and starting values with a KeyAnswer for each run.
class OptionsDialogAnswerTest : public OptionsDialogTest, public ::testing::WithParamInterface<KeyAnswer> {};

// The real modal run: the dialog is answered from the keyboard or the close
// box while gtk_dialog_run waits.
TEST_P(OptionsDialogAnswerTest, RunningDialogIsAnsweredAndWritesTheValues)
{
    startWith(2, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    // Carries data into and out of the action, which is a plain function pointer and cannot
    // capture. It lives on the test's stack, which is enough because run() returns before the test
    // does.
    struct Seen {
        GtkWidget* ok;
        GtkWidget* focus = nullptr;
        guint keyval;
    } seen{dialog.control("OK"), nullptr, GetParam().keyval};

    // The action runs inside the main loop that dialog.run() starts, so the Answerer has to be
    // armed before that call.
    Answerer answerer(
        [](GtkWidget* window, void* data) {
            auto* s = static_cast<Seen*>(data);
            // Read before the key is sent, because the answer closes the window.
            s->focus = gtk_window_get_focus(GTK_WINDOW(window));
            if (s->keyval == 0)
                gtk_window_close(GTK_WINDOW(window));
            else
                pressKey(window, s->keyval);
        },
        &seen);
    answerer.watch(dialog.window());
    dialog.run();

    ASSERT_TRUE(answerer.acted());
    EXPECT_FALSE(answerer.timedOut());
    // Only the pointers are compared. The dialog is closed by now, so neither widget may be used.
    EXPECT_EQ(seen.focus, seen.ok) << "OK must hold the focus when the dialog opens";
    EXPECT_EQ(dialog.window(), nullptr);
    EXPECT_EQ(startConfirmed, GetParam().confirmed);
    // With two joypads the first keyboard entry is nobody, so OK writes 2 + 0 + 0 = 2; a cancel
    // leaves the 0 from startWith().
    EXPECT_EQ(totalPlayers, GetParam().confirmed ? 2 : 0);
    EXPECT_EQ(keyboardPlayers, 0);
}

// The last argument names each run after its answer, so a failure shows "Return" or "CloseBox"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Answers, OptionsDialogAnswerTest,
                         ::testing::Values(KeyAnswer{"Return", GDK_KEY_Return, true},
                                           KeyAnswer{"KeypadEnter", GDK_KEY_KP_Enter, true},
                                           KeyAnswer{"Escape", GDK_KEY_Escape, false}, KeyAnswer{"CloseBox", 0, false}),
                         [](const ::testing::TestParamInfo<KeyAnswer>& param) { return param.param.name; });

// Return, Enter or Space on OK answers the dialog at once, not after the
// button's pressed look has been shown.
TEST_F(OptionsDialogTest, OkFromTheKeyboardAnswersAtOnce)
{
    startWith(2, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    int answer = GTK_RESPONSE_NONE;
    // The unary plus turns the lambda into a plain function pointer, which G_CALLBACK can cast.
    // GTK passes the user data last, here the address of answer.
    g_signal_connect(dialog.window(), "response",
                     G_CALLBACK(+[](GtkWidget*, int response, int* seen) { *seen = response; }), &answer);
    // A stock GtkButton answers activation by looking pressed and sends its click from a timer. No
    // main loop runs between this call and the checks, so they pass only if the response came from
    // within the call.
    gtk_widget_activate(dialog.control("OK"));  // what the key bindings do
    EXPECT_EQ(answer, GTK_RESPONSE_OK);
    EXPECT_TRUE(startConfirmed);
    EXPECT_EQ(totalPlayers, 2);
}

// Declared ahead because an Answerer action below needs it before its definition.
GtkWidget* controlIn(GtkWidget* widget, const char* id);

// Takes the parents into account: a control inside a greyed-out container counts as insensitive
// too.
bool isSensitive(GtkWidget* widget) { return gtk_widget_is_sensitive(widget); }

// Replaces the whole text in one go; the entry still reports a change, so the dialog can judge the
// new address.
void typeAddress(OptionsDialog& dialog, const char* text)
{
    gtk_entry_set_text(GTK_ENTRY(dialog.control("1024")), text);
}

TEST_F(OptionsDialogTest, OpensOnWherePlayWasChosenAndOffersOnlyItsOwnField)
{
    // Each row gives the choice handed to the dialog, the radio button it must mark, and which of
    // the port field, address field and OK can be used.
    const struct {
        const char* what;
        PlayChoice given;
        const char* marked;
        bool portOpen;
        bool addressOpen;
        bool okOpen;
    } cases[] = {
        {"here", {}, "1020", false, false, true},
        {"hosting", {LaunchOptions::Online::Host, 7800, "box:7000"}, "1021", true, false, true},
        {"joining", {LaunchOptions::Online::Join, 7800, "box:7000"}, "1022", false, true, true},
        {"joining nowhere", {LaunchOptions::Online::Join, 7777, ""}, "1022", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsDialog dialog(false, c.given);
        ASSERT_TRUE(dialog.build());
        EXPECT_TRUE(isActive(dialog.control(c.marked)));
        // The port and the address are filled in even when their fields are closed, so neither
        // value is lost by choosing another way to play.
        EXPECT_EQ(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(dialog.control("1023"))), c.given.hostPort);
        EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(dialog.control("1024")))), c.given.joinAddress);
        EXPECT_EQ(isSensitive(dialog.control("1023")), c.portOpen);
        EXPECT_EQ(isSensitive(dialog.control("1024")), c.addressOpen);
        EXPECT_EQ(isSensitive(dialog.control("OK")), c.okOpen);
        // The hint and OK go together: a text shows exactly when OK is closed, as with joining and
        // an empty address.
        EXPECT_EQ(labelText(dialog.control("1025")).empty(), c.okOpen);
    }
}

TEST_F(OptionsDialogTest, WherePlayIsChosenIsAnsweredWithOkAndAWrongAddressStartsNothing)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    gtk_button_clicked(GTK_BUTTON(dialog.control("1021")));
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(dialog.control("1023")), 7801);
    // online() follows the controls as they change, before any answer is given.
    EXPECT_EQ(dialog.online().play, LaunchOptions::Online::Host);
    EXPECT_EQ(dialog.online().hostPort, 7801);

    gtk_button_clicked(GTK_BUTTON(dialog.control("1022")));
    // A colon with no port after it is not an address, so OK closes.
    typeAddress(dialog, "box:");
    EXPECT_FALSE(isSensitive(dialog.control("OK")));
    // Return, which answers OK from anywhere else, waits for an address.
    gtk_widget_grab_focus(dialog.control("1024"));
    // The first Return must do nothing, as OK is closed. If it answered the dialog, the corrected
    // address below would never be taken and the checks after run() would fail.
    Answerer answerer(
        [](GtkWidget* window, void*) {
            pressKey(window, GDK_KEY_Return);
            // Still open: the address is put right, and Return answers.
            GtkWidget* entry = controlIn(window, "1024");
            // The spaces around the address are deliberate: the result must be "box:7002" without
            // them.
            gtk_entry_set_text(GTK_ENTRY(entry), " box:7002 ");
            pressKey(window, GDK_KEY_Return);
        },
        nullptr);
    answerer.watch(dialog.window());
    dialog.run();
    ASSERT_TRUE(answerer.acted());
    EXPECT_TRUE(startConfirmed);
    // The choice can still be read after run() has closed the window.
    EXPECT_EQ(dialog.online().play, LaunchOptions::Online::Join);
    EXPECT_EQ(dialog.online().joinAddress, "box:7002");
    // 7801 is the hosting port set earlier; the 7002 in the joined address must not replace it.
    EXPECT_EQ(dialog.online().hostPort, 7801) << "the port is kept for when hosting is chosen again";
}

// The layout id of the control that holds the focus (the combo box's own
// parts count as the combo box).
std::string focusedControl(GtkWindow* window)
{
    // The ids that are recognised. Focus on any other control, such as the where-to-play buttons,
    // gives an empty string.
    static const char* const ids[] = {"1009", "1013", "1014", "OK", "Cancel", "1016", "1017"};
    // Focus may sit on an inner part, such as the button inside the combo box, so the search
    // climbs the parents until one bears a listed id.
    for (GtkWidget* widget = gtk_window_get_focus(window); widget != nullptr; widget = gtk_widget_get_parent(widget)) {
        const char* name = gtk_buildable_get_name(GTK_BUILDABLE(widget));
        for (const char* id : ids)
            if (name != nullptr && std::string(name) == id)
                return id;
    }
    return "";
}

TEST_F(OptionsDialogTest, TabReachesTheComboBoxTheScreenModeTheBoxAndBothButtons)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    std::vector<std::string> reached;

    Answerer answerer(
        [](GtkWidget* window, void* data) {
            auto* r = static_cast<std::vector<std::string>*>(data);
            // The focus is noted before each Tab, so the first entry is where the dialog opened.
            // Eight notes are enough to pass the controls looked for below.
            for (int step = 0; step < 8; ++step) {
                r->push_back(focusedControl(GTK_WINDOW(window)));
                pressKey(window, GDK_KEY_Tab);
            }
            // Ends the modal run; without it the dialog would stay open until the fail-safe
            // answered.
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        },
        &reached);
    answerer.watch(dialog.window());
    dialog.run();

    ASSERT_TRUE(answerer.acted());
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.front(), "OK");
    // Of the two screen mode buttons only 1013 is asked for: Tab stops at the marked button of a
    // radio group, and full screen is marked here.
    for (const char* id : {"Cancel", "1009", "1013", "1017"})
        EXPECT_NE(std::find(reached.begin(), reached.end(), id), reached.end()) << id << " is never focused";
}

TEST_F(OptionsDialogTest, OpensOnTheLastAnswerFittedToTheJoypadsThere)
{
    // A remembered answer with the joypads found now, and what the dialog must make of them.
    struct Opening {
        const char* what;
        int joypads;
        int keyboard;  // the last answer
        int computers;
        bool windowed;
        std::vector<std::string> keyboardEntries;
        // An index into keyboardEntries, not a number of people; computerChosen is likewise an
        // index into its list.
        int keyboardChosen;
        std::vector<std::string> computerEntries;
        int computerChosen;
        const char* players;
    };
    // The first answer still fits: 0 joypads + 2 + 1 = 3 players. In the second, three joypads
    // leave one slot, so 2 people become none and 3 computers become one: 3 + 0 + 1 = 4.
    const Opening cases[] = {
        {"as it was",
         0,
         2,
         1,
         true,
         {"1人参加", "2人参加"},
         1,
         {"CPUなし", "CPU 1人", "CPU 2人", "CPU 4人"},
         1,
         "プレイヤー数：3人"},
        {"three joypads now: room for one more",
         3,
         2,
         3,
         false,
         {"0人参加"},
         0,
         {"CPUなし", "CPU 1人"},
         1,
         "プレイヤー数：4人"},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.what);
        startWith(c.joypads, c.windowed);
        // The last answer goes in after startWith(), which has just cleared both counts.
        keyboardPlayers = c.keyboard;
        computerPlayers = c.computers;
        // The argument opens the dialog with the don't-ask-again box already ticked, as checked at
        // the end of the loop.
        OptionsDialog dialog(true);
        ASSERT_TRUE(dialog.build());
        EXPECT_EQ(comboEntries(dialog.control("1009")), c.keyboardEntries);
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1009"))), c.keyboardChosen);
        EXPECT_EQ(comboEntries(dialog.control("1016")), c.computerEntries);
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1016"))), c.computerChosen);
        EXPECT_EQ(labelText(dialog.control("1011")), c.players);
        EXPECT_EQ(isActive(dialog.control("1014")), c.windowed);
        EXPECT_TRUE(isActive(dialog.control("1017")));
    }
}

TEST_F(OptionsDialogTest, OkTakesTheDontAskAgainBoxAndCancelDoesNot)
{
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // A new dialog for each round, opened with the box unticked, so one click ticks it.
        OptionsDialog dialog(false);
        ASSERT_TRUE(dialog.build());
        gtk_button_clicked(GTK_BUTTON(dialog.control("1017")));
        // The tick on screen is not the result yet: dontAskAgain() changes with OK.
        EXPECT_FALSE(dialog.dontAskAgain()) << "taken only with OK";
        gtk_button_clicked(GTK_BUTTON(dialog.control(ok ? "OK" : "Cancel")));
        EXPECT_EQ(dialog.dontAskAgain(), ok);
    }
}

// A widget of the dialog by its layout id, found from the dialog window as
// a test that only sees the window finds it.
GtkWidget* controlIn(GtkWidget* widget, const char* id)
{
    // For a widget made from a layout, the buildable name is the id it has there.
    const char* name = GTK_IS_BUILDABLE(widget) ? gtk_buildable_get_name(GTK_BUILDABLE(widget)) : nullptr;
    if (name != nullptr && std::string(name) == id)
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    // Holds what the callback needs, because a C callback cannot capture the id or return a
    // result.
    struct Search {
        const char* id;
        GtkWidget* found;
    } search{id, nullptr};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
            auto* s = static_cast<Search*>(data);
            // gtk_container_forall cannot be stopped early, so once the widget is found the
            // remaining children are passed over. The first match wins.
            if (s->found == nullptr)
                s->found = controlIn(child, s->id);
        },
        &search);
    return search.found;
}

// What the dialog showed when it opened, and what a person then did.
struct DialogVisit {
    // May be nullptr, in cases where no dialog is expected; the Answerer's action then closes an
    // unexpected one by itself.
    void (*act)(GtkWidget* dialog);
    // Which control this records depends on the test: the don't-ask-again box in StartChoices, the
    // join button in the where-to-play test.
    bool boxTicked = false;
    bool windowMarked = false;
};

// Works for push, radio and check buttons alike, as they are all GtkButtons. An id that is not
// found is passed over, and a test whose closing click went missing then runs into the fail-safe.
void click(GtkWidget* dialog, const char* id)
{
    if (GtkWidget* control = controlIn(dialog, id))
        gtk_button_clicked(GTK_BUTTON(control));
}

// One start of the game: what was remembered, what the command line says, what the person does,
// and the values and file expected afterwards.
struct StartCase {
    const char* what;
    bool rememberedDontAsk;
    // Default options stand for a command line that asks for nothing.
    LaunchOptions launch;
    void (*act)(GtkWidget* dialog);  // nullptr: no dialog may show
    bool boxTicked;                  // when it opens
    bool confirmed;
    bool windowed;
    int keyboard;
    int computers;
    // The file as it is afterwards: nullptr when it is left as it was.
    const char* written;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.what; }

// Lets a table row name just the options it changes and keep the defaults for the rest.
LaunchOptions launchWith(void (*change)(LaunchOptions&))
{
    LaunchOptions launch;
    change(launch);
    return launch;
}

// A settings file of its own for each test.
class SettingsFolder : public OptionsDialogTest {
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        // A skip inside the base SetUp() ends that function alone, so it has to be checked here
        // before a folder is made.
        if (IsSkipped())
            return;
        // A writable array and not a string literal, because mkdtemp() replaces the X's in place.
        char pattern[] = "/tmp/blastpit-start-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        path_ = folder_ + "/settings.ini";
    }
    void TearDown() override
    {
        // The file goes first: rmdir() removes only an empty folder.
        std::remove(path_.c_str());
        rmdir(folder_.c_str());
    }
    // Returns the whole file byte for byte, so that two readings can be compared exactly. A file
    // that cannot be opened reads as empty.
    std::string contents() const
    {
        std::string text;
        if (FILE* in = std::fopen(path_.c_str(), "rb")) {
            char chunk[4096];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
                text.append(chunk, n);
            std::fclose(in);
        }
        return text;
    }
    std::string folder_;
    std::string path_;
};

class StartChoices : public SettingsFolder, public ::testing::WithParamInterface<StartCase> {};

// The last answer: two on the keyboard, one computer player, in a window.
TEST_P(StartChoices, TheLastAnswerIsTakenOrAskedAgain)
{
    const StartCase& c = GetParam();
    // windowedMode starts false while the saved answer is a window, so an expected true shows that
    // the settings were taken.
    startWith(0, false);
    {
        // The last answer is saved by one Settings object and loaded by another, so it passes
        // through the file as between two runs of the game.
        Settings last;
        // Called although no file is there yet: save() takes no path, so this is where the object
        // learns it.
        last.load(path_);
        last.setPlayers(2, 1);
        GameOptions options;
        options.fullScreen = false;
        last.setOptions(options);
        last.setDontAskAgain(c.rememberedDontAsk);
        ASSERT_TRUE(last.save());
    }
    const std::string before = contents();

    Settings settings;
    settings.load(path_);
    DialogVisit visit{c.act};
    // If a dialog opens where none should, the action answers it with OK, so that the start
    // returns and the acted() check below reports it.
    gtk_test_input::Answerer answerer(
        [](GtkWidget* dialog, void* data) {
            auto* v = static_cast<DialogVisit*>(data);
            v->boxTicked = isActive(controlIn(dialog, "1017"));
            v->windowMarked = isActive(controlIn(dialog, "1014"));
            if (v->act != nullptr)
                v->act(dialog);
            else
                click(dialog, "OK");
        },
        &visit);
    // The dialog is created inside chooseStartOptions(), so it can only be found by title, which
    // is the Japanese one here.
    answerer.watchTitle("起動オプション");
    // A copy, because chooseStartOptions() changes the launch options and the parameter is const.
    LaunchOptions launch = c.launch;
    chooseStartOptions(launch, settings);
    EXPECT_EQ(launch.online, LaunchOptions::Online::Local);

    EXPECT_FALSE(answerer.timedOut());
    // Whether the action ran tells whether the dialog showed, which must match the row.
    ASSERT_EQ(answerer.acted(), c.act != nullptr) << (c.act != nullptr ? "no dialog showed" : "the dialog showed");
    if (c.act != nullptr) {
        EXPECT_EQ(visit.boxTicked, c.boxTicked);
        EXPECT_EQ(visit.windowMarked, c.launch.skipDialog ? c.launch.windowedMode : true);
    }
    EXPECT_EQ(startConfirmed, c.confirmed);
    EXPECT_EQ(windowedMode, c.windowed);
    // After a cancel the player counts are not compared, so the counts in that row have no effect.
    if (c.confirmed) {
        EXPECT_EQ(keyboardPlayers, c.keyboard);
        EXPECT_EQ(computerPlayers, c.computers);
        EXPECT_EQ(totalPlayers, c.keyboard + c.computers);
    }
    // Without an expected text the file must be unchanged to the byte. Otherwise it must have
    // changed and contain the given piece.
    if (c.written == nullptr) {
        EXPECT_EQ(contents(), before);
    } else {
        EXPECT_NE(contents(), before);
        EXPECT_NE(contents().find(c.written), std::string::npos) << contents();
    }
}

// Every row starts from 2 on the keyboard, 1 computer and a window. In the last one the command
// line asks for 3 computers, which leaves one slot, so 1 person plays instead of 2 and the file
// keeps the old answer.
INSTANTIATE_TEST_SUITE_P(
    EachStart, StartChoices,
    ::testing::Values(
        StartCase{
            "OpensOnTheLastAnswer", false, {}, [](GtkWidget* d) { click(d, "OK"); }, false, true, true, 2, 1, nullptr},
        StartCase{"DontAskAgainStartsAtOnce", true, {}, nullptr, false, true, true, 2, 1, nullptr},
        StartCase{"DialogOptionAsksAgainWithTheBoxTicked", true,
                  launchWith([](LaunchOptions& l) { l.showDialog = true; }),
                  [](GtkWidget* d) {
                      // The box opens ticked, so this click clears it and OK saves ask=true.
                      click(d, "1017");
                      click(d, "OK");
                  },
                  true, true, true, 2, 1, "ask=true\n"},
        StartCase{"TickedWithOkIsRemembered",
                  false,
                  {},
                  [](GtkWidget* d) {
                      // Full screen and the tick are both new, so the expected text spans two
                      // sections of the file and checks their order as well.
                      click(d, "1013");
                      click(d, "1017");
                      click(d, "OK");
                  },
                  false,
                  true,
                  false,
                  2,
                  1,
                  "full-screen=true\n\n[dialog]\nkeyboard-players=2\ncomputer-players=1\nhost-port=7777\nask=false\n"},
        StartCase{"CancelRemembersNothing",
                  false,
                  {},
                  [](GtkWidget* d) {
                      // Makes the same changes as the row above, so that the unchanged file is due
                      // to Cancel alone.
                      click(d, "1013");
                      click(d, "1017");
                      click(d, "Cancel");
                  },
                  false,
                  false,
                  false,
                  2,
                  1,
                  nullptr},
        StartCase{"ScreenOptionSkipsForThisRunOnly", false, launchWith([](LaunchOptions& l) {
                      // Skips the dialog and asks for full screen: this run uses it, while the
                      // saved window mode stays in the file.
                      l.skipDialog = true;
                      l.windowedMode = false;
                  }),
                  nullptr, false, true, false, 2, 1, nullptr},
        StartCase{"CpuOptionTakesAsFewPeopleAsItAllows", true,
                  launchWith([](LaunchOptions& l) { l.computerPlayers = 3; }), nullptr, false, true, true, 1, 3,
                  nullptr}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.what); });

// The last answer: two on the keyboard, one computer player, joining a
// friend's match; where to play is taken with the rest.
TEST_F(SettingsFolder, WhereToPlayIsRememberedAndTakenWithTheOtherChoices)
{
    const struct {
        const char* what;
        bool rememberedDontAsk;
        LaunchOptions launch;
        void (*act)(GtkWidget* dialog);  // nullptr: no dialog may show
        // Where the game is to be played after the start. For Local the port and address of the
        // row are not compared.
        LaunchOptions::Online plays;
        uint16_t port;
        const char* address;
        // Lines of the file afterwards: none when it is left as it was.
        std::vector<const char*> written;
    } cases[] = {
        {"joining again without asking", true, {}, nullptr, LaunchOptions::Online::Join, 7777, "10.0.0.9:7100", {}},
        {"hosting chosen in the dialog",
         false,
         {},
         [](GtkWidget* d) {
             // Hosting replaces joining, but the address of the earlier match must still be
             // written for another time.
             click(d, "1021");
             gtk_spin_button_set_value(GTK_SPIN_BUTTON(controlIn(d, "1023")), 7800);
             click(d, "OK");
         },
         LaunchOptions::Online::Host,
         7800,
         "10.0.0.9:7100",
         {"play=host\n", "host-port=7800\n", "join-address=10.0.0.9:7100\n"}},
        {"another address",
         false,
         {},
         [](GtkWidget* d) {
             // The dialog opens on joining, so the address field can be used without choosing a
             // radio button first.
             gtk_entry_set_text(GTK_ENTRY(controlIn(d, "1024")), "box");
             click(d, "OK");
         },
         LaunchOptions::Online::Join,
         7777,
         "box",
         {"play=join\n", "join-address=box\n"}},
        {"here after all",
         false,
         {},
         [](GtkWidget* d) {
             // Playing here gives up the match for this run, yet its address stays in the file.
             click(d, "1020");
             click(d, "OK");
         },
         LaunchOptions::Online::Local,
         7777,
         "",
         {"play=local\n", "join-address=10.0.0.9:7100\n"}},
        {"cancelled", false, {}, [](GtkWidget* d) { click(d, "Cancel"); }, LaunchOptions::Online::Local, 7777, "", {}},
        {"hosting from the command line, for this run only",
         true,
         launchWith([](LaunchOptions& l) {
             // The command line wins over the remembered joining: the game hosts on the default
             // port, and nothing of this is saved.
             l.online = LaunchOptions::Online::Host;
             l.skipDialog = true;
             l.windowedMode = true;
         }),
         nullptr,
         LaunchOptions::Online::Host,
         7777,
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, so the file of the case before is removed first.
        std::remove(path_.c_str());
        startWith(0, false);
        {
            Settings last;
            last.load(path_);
            last.setPlayers(2, 1);
            last.setDontAskAgain(c.rememberedDontAsk);
            // The remembered choice is joining, which differs from the default, so a start that
            // ignored it would show.
            last.setPlay(LaunchOptions::Online::Join, 7777, "10.0.0.9:7100");
            ASSERT_TRUE(last.save());
        }
        const std::string before = contents();
        Settings settings;
        settings.load(path_);
        DialogVisit visit{c.act};
        gtk_test_input::Answerer answerer(
            [](GtkWidget* dialog, void* data) {
                auto* v = static_cast<DialogVisit*>(data);
                // Here the field holds whether the join button is marked, not the don't-ask-again
                // box.
                v->boxTicked = isActive(controlIn(dialog, "1022"));
                if (v->act != nullptr)
                    v->act(dialog);
                else
                    click(dialog, "Cancel");
            },
            &visit);
        answerer.watchTitle("起動オプション");
        LaunchOptions launch = c.launch;
        chooseStartOptions(launch, settings);

        EXPECT_FALSE(answerer.timedOut());
        ASSERT_EQ(answerer.acted(), c.act != nullptr);
        if (c.act != nullptr) {
            EXPECT_TRUE(visit.boxTicked) << "it opens on joining";
        }
        EXPECT_EQ(launch.online, c.plays);
        if (c.plays != LaunchOptions::Online::Local) {
            EXPECT_EQ(launch.port, c.port);
            EXPECT_EQ(launch.joinAddress, c.address);
        }
        // The command line's own people stay its own.
        if (c.plays != LaunchOptions::Online::Local && c.launch.online == LaunchOptions::Online::Local) {
            EXPECT_EQ(launch.onlinePlayers, 2) << "both on the keyboard";
        }
        if (c.plays == LaunchOptions::Online::Host && c.act != nullptr) {
            // The one computer player of the last answer comes along when hosting is chosen in the
            // dialog.
            EXPECT_EQ(launch.computerPlayers, 1);
        }
        if (c.written.empty()) {
            EXPECT_EQ(contents(), before);
        }
        // The pieces end in a newline, so "play=host" cannot match the beginning of a longer
        // value.
        for (const char* line : c.written)
            EXPECT_NE(contents().find(line), std::string::npos) << line << " not in\n" << contents();
    }
}

// The text as a regular expression that matches it alone.
std::string literally(const std::string& text)
{
    std::string pattern;
    for (char c : text) {
        // A backslash goes before each character with a meaning in a pattern: "(a.b)" becomes
        // "\(a\.b\)". Other bytes, those of Japanese text included, pass unchanged.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

TEST(OptionsDialogDeathTest, WithoutADisplayItSaysSoAndTheRememberedChoicesAreTaken)
{
    // In this style the child starts the test binary afresh instead of continuing a copy of this
    // process, so it carries over no toolkit state from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        // The value of DISPLAY in the child; nullptr removes the variable, and the same goes for
        // wayland.
        const char* x;
        const char* wayland;
        const char* says;
    } cases[] = {
        {"no display named", nullptr, nullptr,
         "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        // As in a Wayland session where the toolkit has no way onto it.
        {"a display the toolkit cannot open", nullptr, "blastpit-no-such-display",
         "the toolkit cannot open the display (WAYLAND_DISPLAY=blastpit-no-such-display)"},
    };
    // The child prints its values for the pattern to check: "values 0 3 0 1 shown 0" is nobody on
    // the keyboard, 3 players from the 3 joypads, full screen, confirmed, and no dialog shown.
    // Both the reason and the text of the error box must appear on stderr before it, in that
    // order; "(.|\n)*" lets other lines come between.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh process that never had a display: the toolkit keeps its first answer.
        EXPECT_EXIT(
            {
                for (const auto& [name, value] :
                     {std::pair{"DISPLAY", c.x}, {"WAYLAND_DISPLAY", c.wayland}, {"GDK_BACKEND", nullptr}})
                    if (value != nullptr)
                        setenv(name, value, 1);
                    else
                        unsetenv(name);
                joypadCount = 3;
                windowedMode = false;
                startConfirmed = true;
                keyboardPlayers = 0;
                totalPlayers = 0;
                bool dontAsk = false;
                PlayChoice online;
                const bool shown = runOptionsDialog(dontAsk, online);
                showErrorMessage("入力デバイスの初期化に失敗しました");
                std::fprintf(stderr, "values %d %d %d %d shown %d\n", keyboardPlayers, totalPlayers,
                             windowedMode ? 1 : 0, startConfirmed ? 1 : 0, shown ? 1 : 0);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0),
            "blastpit: dialog: " + literally(c.says) +
                ": starting with the remembered choices\n(.|\n)*入力デバイスの初期化に失敗しました\n(.|\n)*values 0 3 "
                "0 1 "
                "shown 0");
    }
}

TEST(OptionsDialogDeathTest, MissingLayoutIsReportedAndOkIsTaken)
{
    // The missing display would be reported before the layout is looked for, so this case needs a
    // real one.
    if (!DialogDisplay::open())
        SKIP_FOR_WANT_OF("no display: the layout is never read");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty folder to start in. The child alone changes into it, so the tests that follow keep
    // their working folder; exit code 2 marks a failed change. The expected "values 1 2 0 1 shown
    // 0" is 1 on the keyboard + 1 joypad = 2 players, full screen, confirmed, without a dialog.
    char folder[] = "/tmp/blastpit-no-layout-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Started in a folder without resources/, the game must still start.
    EXPECT_EXIT(
        {
            if (chdir(folder) != 0)
                std::exit(2);
            joypadCount = 1;
            windowedMode = false;
            startConfirmed = true;
            keyboardPlayers = 0;
            totalPlayers = 0;
            bool dontAsk = false;
            PlayChoice online;
            const bool shown = runOptionsDialog(dontAsk, online);
            std::fprintf(stderr, "values %d %d %d %d shown %d\n", keyboardPlayers, totalPlayers, windowedMode ? 1 : 0,
                         startConfirmed ? 1 : 0, shown ? 1 : 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "blastpit: dialog: [^\n]*MYDLG.ui: [^\n]*: starting with the remembered choices\n(.|\n)*values 1 2 0 1 shown "
        "0");
    rmdir(folder);
}

}  // namespace
