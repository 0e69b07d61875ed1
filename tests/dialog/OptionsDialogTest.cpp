/*
 * Drives the start-up options dialog through its real GTK widgets and checks what it leaves in the
 * program's global start values. A test sets those globals with startWith, calls build(), and then
 * either works the controls found by layout id through control(), or lets an Answerer act on the
 * window while run() blocks. The globals have to be set before build(), because the dialog takes
 * its joypad count, screen mode and preselected computer players from them. Choices write the
 * keyboard and computer counts and the screen mode at once, whereas the total waits for OK. The
 * two death tests at the end run the dialog in child processes, since they change the environment
 * or the working directory.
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
#include "app/MessageBox.h"
#include "app/OptionsDialog.h"
#include "core/ProgramValues.h"
#include "dialog/GtkTestInput.h"
#include "support/TestSupport.h"

namespace {

using gtk_test_input::Answerer;
using gtk_test_input::pressKey;

// A missing control gives a marker text, so the comparison fails with a readable message and GTK
// is not handed a null label.
std::string labelText(GtkWidget* label)
{
    return label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : "<missing>";
}

// Reads column 0 of the combo's model from top to bottom, so the result has the same indexes that
// gtk_combo_box_set_active takes. An empty model gives an empty vector.
std::vector<std::string> comboEntries(GtkWidget* combo)
{
    std::vector<std::string> entries;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        // For a string column this hands out a newly allocated copy, which is why each round frees
        // it; the -1 ends the column list.
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        entries.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    return entries;
}

bool isActive(GtkWidget* toggle) { return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(toggle)); }

// Program values as start-up leaves them just before the dialog.
class OptionsDialogTest : public ::testing::Test {
protected:
    // GTK needs an open display before a widget can be created, so this check comes first. The
    // default is one joypad in full screen; a test that wants something else calls startWith again
    // before build().
    void SetUp() override
    {
        if (!DialogDisplay::open())
            SKIP_FOR_WANT_OF("no display to show the dialog on");
        startWith(1, false);
    }

    // Sets all six globals because they outlive a test. A computerPlayers value left over from an
    // earlier test, for example, would preselect another entry and change both lists.
    static void startWith(int joypads, bool windowed)
    {
        joypadCount = joypads;
        windowedMode = windowed;
        // Begins as true, so a cancelled dialog shows up as a change to false.
        startConfirmed = true;
        keyboardPlayers = 0;
        computerPlayers = 0;
        totalPlayers = 0;
    }
};

TEST_F(OptionsDialogTest, ShowsTheRulesForEveryJoypadCount)
{
    for (int joypads = 0; joypads <= 4; ++joypads) {
        SCOPED_TRACE(joypads);
        startWith(joypads, false);
        OptionsDialog dialog;
        ASSERT_TRUE(dialog.build());
        // The expected texts come from the dialog's own rules, so this loop checks that the right
        // text reaches the right control. The wording itself is pinned down in
        // OptionsRulesTest.cpp.
        const OptionsRules& rules = dialog.rules();

        GtkWindow* window = GTK_WINDOW(dialog.window());
        EXPECT_STREQ(gtk_window_get_title(window), "起動オプション");
        EXPECT_TRUE(gtk_window_get_modal(window));
        EXPECT_FALSE(gtk_window_get_resizable(window));

        EXPECT_EQ(labelText(dialog.control("1005")), rules.joypadText());
        EXPECT_EQ(labelText(dialog.control("1007")), rules.keyboardText());
        EXPECT_EQ(labelText(dialog.control("1011")), rules.initialPlayerText());
        EXPECT_EQ(comboEntries(dialog.control("1009")), rules.entries());
        EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1009"))), 0);
        // 1013 is the full-screen button and 1014 the windowed one; windowedMode is false here.
        EXPECT_TRUE(isActive(dialog.control("1013")));
        EXPECT_FALSE(isActive(dialog.control("1014")));
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.control("OK"))), "OK");
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(dialog.control("Cancel"))), "ｷｬﾝｾﾙ");

        // Filling the dialog in writes nothing.
        EXPECT_EQ(keyboardPlayers, 0);
        EXPECT_EQ(totalPlayers, 0);
        EXPECT_FALSE(windowedMode);
        EXPECT_TRUE(startConfirmed);
    }
}

// With one joypad the keyboard list starts at one person, so entry 1 means two on the keyboard and
// 2 + 1 = 3 players.
TEST_F(OptionsDialogTest, ChosenEntryUpdatesThePlayerLineAndOkWritesTheTotals)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    GtkWidget* combo = dialog.control("1009");

    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    EXPECT_EQ(keyboardPlayers, 2);
    // The player line already says three, but the total stays 0 until OK is clicked.
    EXPECT_EQ(totalPlayers, 0);

    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：2人");
    EXPECT_EQ(keyboardPlayers, 1);

    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 1);
    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 2);
    EXPECT_EQ(totalPlayers, 3);
    EXPECT_TRUE(startConfirmed);
    EXPECT_FALSE(windowedMode);
}

// Without joypads the two lists depend on each other: a choice in one refills the other. The test
// therefore checks that the people and computer players already chosen survive a refill even
// though their index moves.
TEST_F(OptionsDialogTest, ComputerPlayersJoinFromTheirOwnListAndLetOnePersonPlay)
{
    startWith(0, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    GtkWidget* keyboard = dialog.control("1009");
    GtkWidget* computers = dialog.control("1016");
    ASSERT_NE(computers, nullptr);
    EXPECT_EQ(comboEntries(computers), (std::vector<std::string>{"CPUなし", "CPU 1人", "CPU 2人"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(computers)), 0);
    EXPECT_EQ(comboEntries(keyboard), (std::vector<std::string>{"2人参加"}));

    // One computer player lets the keyboard offer a single person.
    gtk_combo_box_set_active(GTK_COMBO_BOX(computers), 1);
    // Two on the keyboard plus one computer player make three.
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    EXPECT_EQ(comboEntries(keyboard), (std::vector<std::string>{"1人参加", "2人参加"}));
    // The new one-person entry goes in at the front, so the index has to move from 0 to 1 to keep
    // meaning two people.
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(keyboard)), 1) << "still two on the keyboard";

    gtk_combo_box_set_active(GTK_COMBO_BOX(keyboard), 0);
    // One person alone is too few for a match, so the entry without computer players disappears,
    // and the freed place allows a third. One computer player thus moves from index 1 to index 0.
    EXPECT_EQ(comboEntries(computers), (std::vector<std::string>{"CPU 1人", "CPU 2人", "CPU 3人"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(computers)), 0) << "still one computer player";
    // Index 2 now stands for three computer players, giving 1 + 3 = 4.
    gtk_combo_box_set_active(GTK_COMBO_BOX(computers), 2);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：4人");
    EXPECT_EQ(totalPlayers, 0);

    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 1);
    EXPECT_EQ(computerPlayers, 3);
    EXPECT_EQ(totalPlayers, 4);
}

TEST_F(OptionsDialogTest, ComputerPlayersAskedForOnTheCommandLineAreChosenWhenItOpens)
{
    startWith(1, false);
    // Has to follow startWith, which sets this value to 0.
    computerPlayers = 2;
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    // One joypad and two computer players already make three, so nobody is needed on the keyboard
    // and one more person still fits. With nobody there the computer list starts at one, which
    // puts two computer players at index 1.
    EXPECT_EQ(comboEntries(dialog.control("1009")), (std::vector<std::string>{"0人参加", "1人参加"}));
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1009"))), 0);
    EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(dialog.control("1016"))), 1);
    EXPECT_EQ(labelText(dialog.control("1011")), "プレイヤー数：3人");
    gtk_button_clicked(GTK_BUTTON(dialog.control("OK")));
    EXPECT_EQ(keyboardPlayers, 0);
    EXPECT_EQ(totalPlayers, 3);
}

TEST_F(OptionsDialogTest, RadioButtonsWriteTheScreenModeAtOnceAndItSurvivesCancel)
{
    startWith(2, true);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    EXPECT_TRUE(isActive(dialog.control("1014")));
    EXPECT_FALSE(isActive(dialog.control("1013")));

    gtk_button_clicked(GTK_BUTTON(dialog.control("1013")));
    EXPECT_FALSE(windowedMode);
    gtk_button_clicked(GTK_BUTTON(dialog.control("1014")));
    EXPECT_TRUE(windowedMode);
    // Clicking the marked button again keeps its mode.
    gtk_button_clicked(GTK_BUTTON(dialog.control("1014")));
    EXPECT_TRUE(windowedMode);

    // Cancel clears startConfirmed but does not take back the screen mode, which was written when
    // the radio button was clicked.
    gtk_button_clicked(GTK_BUTTON(dialog.control("Cancel")));
    EXPECT_FALSE(startConfirmed);
    EXPECT_TRUE(windowedMode);
    EXPECT_EQ(totalPlayers, 0);
}

struct KeyAnswer {
    const char* name;
    guint keyval;  // 0: the close box
    bool confirmed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KeyAnswer. Without it a failure would print the raw bytes of the struct.
void PrintTo(const KeyAnswer& answer, std::ostream* out) { *out << answer.name; }

// WithParamInterface adds GetParam() to the existing fixture, so SetUp and startWith still apply
// to the parametrised runs.
class OptionsDialogAnswerTest : public OptionsDialogTest, public ::testing::WithParamInterface<KeyAnswer> {};

// The real modal run: the dialog is answered from the keyboard or the close
// box while gtk_dialog_run waits.
TEST_P(OptionsDialogAnswerTest, RunningDialogIsAnsweredAndWritesTheValues)
{
    startWith(2, false);
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    // The callback captures nothing, so what it needs and what it finds travel through the data
    // pointer.
    struct Seen {
        GtkWidget* ok;
        GtkWidget* focus = nullptr;
        guint keyval;
    } seen{dialog.control("OK"), nullptr, GetParam().keyval};

    Answerer answerer(
        [](GtkWidget* window, void* data) {
            auto* s = static_cast<Seen*>(data);
            // Taken before the answer is given, because answering ends the dialog.
            s->focus = gtk_window_get_focus(GTK_WINDOW(window));
            if (s->keyval == 0)
                gtk_window_close(GTK_WINDOW(window));
            else
                pressKey(window, s->keyval);
        },
        &seen);
    // Must come before run(), which does not return until the dialog has been answered.
    answerer.watch(dialog.window());
    dialog.run();

    ASSERT_TRUE(answerer.acted());
    EXPECT_FALSE(answerer.timedOut());
    // The window is gone by now, so both pointers are compared but not followed.
    EXPECT_EQ(seen.focus, seen.ok) << "OK must hold the focus when the dialog opens";
    EXPECT_EQ(dialog.window(), nullptr);
    EXPECT_EQ(startConfirmed, GetParam().confirmed);
    // Two joypads with the first entry, nobody on the keyboard, give 0 + 2 = 2; a cancelled dialog
    // leaves the total at 0.
    EXPECT_EQ(totalPlayers, GetParam().confirmed ? 2 : 0);
    EXPECT_EQ(keyboardPlayers, 0);
}

// The names become part of the test names, so they must be unique and may hold no spaces.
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
    g_signal_connect(dialog.window(), "response",
                     G_CALLBACK(+[](GtkWidget*, int response, int* seen) { *seen = response; }), &answer);
    gtk_widget_activate(dialog.control("OK"));  // what the key bindings do
    // No main loop runs between the activation and these checks, so an answer put off to a timeout
    // would still read GTK_RESPONSE_NONE.
    EXPECT_EQ(answer, GTK_RESPONSE_OK);
    EXPECT_TRUE(startConfirmed);
    EXPECT_EQ(totalPlayers, 2);
}

// The layout id of the control that holds the focus (the combo box's own
// parts count as the combo box).
std::string focusedControl(GtkWindow* window)
{
    static const char* const ids[] = {"1009", "1013", "1014", "OK", "Cancel", "1016"};
    // Climbs from the focus widget through its parents to the first one with a listed id. With no
    // focus, or no such id on the way up, the result is empty.
    for (GtkWidget* widget = gtk_window_get_focus(window); widget != nullptr; widget = gtk_widget_get_parent(widget)) {
        const char* name = gtk_buildable_get_name(GTK_BUILDABLE(widget));
        for (const char* id : ids)
            if (name != nullptr && std::string(name) == id)
                return id;
    }
    return "";
}

TEST_F(OptionsDialogTest, TabReachesTheComboBoxTheScreenModeAndBothButtons)
{
    OptionsDialog dialog;
    ASSERT_TRUE(dialog.build());
    std::vector<std::string> reached;

    Answerer answerer(
        [](GtkWidget* window, void* data) {
            auto* r = static_cast<std::vector<std::string>*>(data);
            // The focus is noted before Tab is pressed, so the first entry is the control focused
            // on opening. Eight steps are more than the six listed ids.
            for (int step = 0; step < 8; ++step) {
                r->push_back(focusedControl(GTK_WINDOW(window)));
                pressKey(window, GDK_KEY_Tab);
            }
            // Without a response run() would go on waiting.
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
        },
        &reached);
    answerer.watch(dialog.window());
    dialog.run();

    ASSERT_TRUE(answerer.acted());
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.front(), "OK");
    // 1013 stands for the screen mode: it is the marked radio button here, and Tab stops at the
    // marked one of a group.
    for (const char* id : {"Cancel", "1009", "1013"})
        EXPECT_NE(std::find(reached.begin(), reached.end(), id), reached.end()) << id << " is never focused";
}

// With three joypads the first entry is nobody on the keyboard, so taking OK gives "values 0 3 0
// 1": keyboard, total, windowed, confirmed. The child prints them because its globals never reach
// the parent, and EXPECT_EXIT matches its standard error.
TEST(OptionsDialogDeathTest, WithoutADisplayOkIsTakenAndErrorsGoToStandardError)
{
    // This style starts the test program anew for the child instead of merely forking, so no
    // toolkit state is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process that never had a display: the toolkit keeps its first answer.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            joypadCount = 3;
            windowedMode = false;
            startConfirmed = true;
            keyboardPlayers = 0;
            totalPlayers = 0;
            runOptionsDialog();
            showErrorMessage("DirectInputの初期化に失敗");
            std::fprintf(stderr, "values %d %d %d %d\n", keyboardPlayers, totalPlayers, windowedMode ? 1 : 0,
                         startConfirmed ? 1 : 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "DirectInputの初期化に失敗\n(.|\n)*values 0 3 0 1");
}

// One joypad needs one person on the keyboard, so taking OK gives 1 + 1 = 2 players and the line
// "values 1 2 0 1", after a message that names the layout.
TEST(OptionsDialogDeathTest, MissingLayoutIsReportedAndOkIsTaken)
{
    if (!DialogDisplay::open())
        SKIP_FOR_WANT_OF("no display: the layout is never read");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A writable array, because mkdtemp replaces the X characters in place.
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
            runOptionsDialog();
            std::fprintf(stderr, "values %d %d %d %d\n", keyboardPlayers, totalPlayers, windowedMode ? 1 : 0,
                         startConfirmed ? 1 : 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "MYDLG.ui(.|\n)*values 1 2 0 1");
    rmdir(folder);
}

}  // namespace
