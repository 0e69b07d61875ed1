#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/DialogDisplay.h"
#include "app/DialogJoypads.h"
#include "app/OptionsDialog.h"
#include "core/ProgramValues.h"
#include "dialog/GtkTestInput.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> comboEntries(GtkWidget* combo)
{
    std::vector<std::string> entries;
    GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        gchar* text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        entries.emplace_back(text != nullptr ? text : "");
        g_free(text);
    }
    return entries;
}

bool listShown(GtkWidget* combo)
{
    gboolean shown = FALSE;
    g_object_get(combo, "popup-shown", &shown, nullptr);
    return shown;
}

// The dialog on screen, answered from the second of two scripted joypads.
// The test looks at the pads itself after each change, so that no push is
// missed however slowly the machine runs; the poll's own timeout sees the
// same states and adds nothing.
class DialogJoypadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogDisplay::open())
            SKIP_FOR_WANT_OF("no display to show the dialog on");
        script_ = &testing_support::scriptInput();
        script_->joypadCount = 2;
        joypadCount = 2;
        windowedMode = false;
        startConfirmed = true;
        keyboardPlayers = 0;
        totalPlayers = 0;
    }
    void TearDown() override { testing_support::stopScriptingInput(); }

    // Each step ("up", "down", "left", "right", "south", "east") is pushed
    // and let go again; with "hold-" in front it stays until the next step;
    // "release" lets everything go; "plug" plugs in another pad.
    void press(DialogJoypads& joypads, const std::string& step)
    {
        if (step == "plug") {
            ++script_->joypadCount;
            look(joypads, 1);
            return;
        }
        const bool hold = step.rfind("hold-", 0) == 0;
        const std::string push = hold ? step.substr(5) : step;
        JoypadState& pad = script_->joypads[1];
        pad.x = push == "left" ? -1000 : push == "right" ? 1000 : 0;
        pad.y = push == "up" ? -1000 : push == "down" ? 1000 : 0;
        pad.buttons[0] = push == "south" ? 0x80 : 0;
        pad.buttons[1] = push == "east" ? 0x80 : 0;
        look(joypads, hold ? 3 : 1);
        if (!hold) {
            pad = JoypadState{};
            look(joypads, 1);
        }
    }

    static void look(DialogJoypads& joypads, int times)
    {
        for (int i = 0; i < times; ++i) {
            joypads.poll();
            gtk_test_input::settle();
            g_usleep(20000);
            gtk_test_input::settle();
        }
    }

    // Shows the dialog, presses the steps, and takes the dialog down if the
    // steps did not answer it. Returns whether they did.
    bool answer(const std::vector<std::string>& steps)
    {
        OptionsDialog dialog;
        EXPECT_TRUE(dialog.build());
        bool answered = false;
        g_signal_connect_swapped(dialog.window(), "response", G_CALLBACK(+[](bool* a) { *a = true; }), &answered);
        gtk_widget_show(dialog.window());
        gtk_test_input::makeActive(dialog.window());
        gtk_test_input::settle();
        {
            DialogJoypads joypads(dialog.window(), dialog.joypadOrder(), OptionsDialog::joypadsPlugged, &dialog);
            look(joypads, 1);  // the first look at the pads
            for (const std::string& step : steps) {
                press(joypads, step);
                if (answered)
                    break;
            }
            listOpenAtEnd = listShown(dialog.control("1009"));
            focusShownAtEnd = gtk_window_get_focus_visible(GTK_WINDOW(dialog.window()));
            joypadTextAtEnd = gtk_label_get_text(GTK_LABEL(dialog.control("1005")));
            keyboardEntriesAtEnd = comboEntries(dialog.control("1009"));
        }
        dontAskAtEnd = dialog.dontAskAgain();
        playAtEnd = dialog.online().play;
        if (!answered)
            g_signal_handlers_disconnect_by_data(dialog.window(), &answered);
        return answered;
    }

    InputScript* script_ = nullptr;
    bool listOpenAtEnd = false;
    bool dontAskAtEnd = false;
    LaunchOptions::Online playAtEnd = LaunchOptions::Online::Local;
    bool focusShownAtEnd = false;
    std::string joypadTextAtEnd;
    std::vector<std::string> keyboardEntriesAtEnd;
};

struct PadAnswer {
    const char* what;
    std::vector<std::string> steps;
    bool confirmed;
    int keyboard;
    bool windowed;
    bool dontAsk = false;
    LaunchOptions::Online play = LaunchOptions::Online::Local;
};

TEST_F(DialogJoypadsTest, AnyPadWalksTheControlsAndAnswersTheDialog)
{
    // The focus starts on OK; the stick walks the player list, full screen,
    // window, the computer players' list, here, host, join, "don't ask
    // again", OK, Cancel, round again.
    const PadAnswer cases[] = {
        {"south on OK", {"south"}, true, 0, false},
        {"east cancels", {"east"}, false, 0, false},
        {"the window, then OK",
         {"up", "up", "up", "up", "up", "up", "south", "down", "down", "down", "down", "down", "down", "south"},
         true,
         0,
         true},
        {"left and right walk too",
         {"left", "left", "left", "left", "left", "left", "south", "right", "right", "right", "right", "right", "right",
          "south"},
         true,
         0,
         true},
        {"back to full screen",
         {"up", "up", "up", "up", "up", "up", "south", "up", "south", "down", "down", "down", "down", "down", "down",
          "down", "south"},
         true,
         0,
         false},
        {"Cancel, walking on past the end", {"down", "down", "up", "south"}, false, 0, false},
        {"the list's second entry, then OK",
         {"up",    "up",   "up",   "up",   "up",   "up",   "up",   "up",   "south", "down",
          "south", "down", "down", "down", "down", "down", "down", "down", "down",  "south"},
         true,
         1,
         false},
        {"don't ask again, then OK", {"up", "south", "down", "south"}, true, 0, false, true},
        {"hosting, then OK",
         {"up", "up", "up", "south", "down", "down", "down", "south"},
         true,
         0,
         false,
         false,
         LaunchOptions::Online::Host},
    };
    for (const PadAnswer& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EXPECT_TRUE(answer(c.steps));
        EXPECT_EQ(startConfirmed, c.confirmed);
        EXPECT_EQ(windowedMode, c.windowed);
        if (c.confirmed) {
            EXPECT_EQ(keyboardPlayers, c.keyboard);
            EXPECT_EQ(totalPlayers, 2 + c.keyboard);
            EXPECT_EQ(dontAskAtEnd, c.dontAsk);
            EXPECT_EQ(playAtEnd, c.play);
        }
    }
}

TEST_F(DialogJoypadsTest, APadsMoveShowsTheFocusWhichTheDialogOpensWithout)
{
    EXPECT_FALSE(answer({}));
    EXPECT_FALSE(focusShownAtEnd);
    SetUp();
    EXPECT_FALSE(answer({"up"}));
    EXPECT_TRUE(focusShownAtEnd);
}

TEST_F(DialogJoypadsTest, APadPluggedInWhileItIsOpenIsCountedAndPlays)
{
    // Two pads and the keyboard's two: a third pad leaves room for one key set.
    keyboardPlayers = 2;
    EXPECT_FALSE(answer({"plug"}));
    EXPECT_EQ(joypadCount, 3);
    EXPECT_EQ(joypadTextAtEnd, "3本のジョイパッドが検出できました");
    EXPECT_EQ(keyboardEntriesAtEnd, (std::vector<std::string>{"0人参加", "1人参加"}));
    EXPECT_EQ(keyboardPlayers, 1) << "the keyboard's count is moved to the nearest the new pad allows";

    // Then OK: three pads and one key set play.
    SetUp();
    keyboardPlayers = 2;
    EXPECT_TRUE(answer({"plug", "south"}));
    EXPECT_TRUE(startConfirmed);
    EXPECT_EQ(totalPlayers, 4);
}

TEST_F(DialogJoypadsTest, EastClosesAnOpenListWithoutCancellingTheStart)
{
    EXPECT_FALSE(answer({"up", "up", "up", "up", "up", "south", "east"}));
    EXPECT_FALSE(listOpenAtEnd);
}

TEST_F(DialogJoypadsTest, AButtonHeldAtTheStartDoesNothingAndAHeldStickMovesOnce)
{
    // Held from before the dialog opened, then let go: no OK.
    script_->joypads[1].buttons[0] = 0x80;
    EXPECT_FALSE(answer({"hold-south", "release"}));

    // Held down: one step, from OK to Cancel, which south then presses; a
    // held stick that kept moving would have reached the player list.
    SetUp();
    EXPECT_TRUE(answer({"hold-down", "south"}));
    EXPECT_FALSE(startConfirmed);
}

}  // namespace
