/*
 * Checks the error box both as built and as shown. Two tests inspect a box that
 * buildErrorMessage() returns and destroy it themselves; the last calls showErrorMessage(), which
 * holds the test until an Answerer armed beforehand presses Return. The expected title and text
 * depend on the language in force, so the locale test switches it for each case and TearDown()
 * brings Japanese back.
 */
#include <glib/gi18n.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "app/DialogDisplay.h"
#include "app/Language.h"
#include "app/MessageBox.h"
#include "dialog/GtkTestInput.h"
#include "support/TestLocale.h"
#include "support/TestSupport.h"

namespace {

// Searches the widget tree depth first and stops at the first image with this icon name.
bool showsIcon(GtkWidget* widget, const char* iconName)
{
    if (GTK_IS_IMAGE(widget)) {
        // The name stays null for an image that was not set from an icon name; the string belongs
        // to the image and is not freed.
        const gchar* name = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        return name != nullptr && std::string(name) == iconName;
    }
    if (!GTK_IS_CONTAINER(widget))
        return false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    bool found = false;
    for (GList* item = children; item != nullptr && !found; item = item->next)
        found = showsIcon(GTK_WIDGET(item->data), iconName);
    // Frees the list alone: the children still belong to their container.
    g_list_free(children);
    return found;
}

std::string okLabel(GtkWidget* box)
{
    GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return ok != nullptr ? gtk_button_get_label(GTK_BUTTON(ok)) : "<no OK button>";
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogDisplay::open())
            SKIP_FOR_WANT_OF("no display to show the box on");
    }
    // The binary's other tests read Japanese.
    void TearDown() override
    {
        // The environment comes first, then Language::start(), the same order as in the locale
        // test.
        testing_support::setLocaleEnvironment("ja_JP.UTF-8");
        Language::start();
    }
};

TEST_F(MessageBoxTest, BoxIsTitledErrorWithTheErrorIconAnOkButtonAndTheTextAsGiven)
{
    // A '%' in the text is shown as it is, not taken as a format.
    const char* text = "アプリケーションは既に起動しています。100%s %d";
    GtkWidget* box = buildErrorMessage(text);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "error");
    EXPECT_EQ(okLabel(box), "OK");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));

    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* shown = nullptr;
    // g_object_get hands out a copy of the text, which the test has to free.
    g_object_get(box, "message-type", &type, "text", &shown, nullptr);
    EXPECT_EQ(type, GTK_MESSAGE_ERROR);
    EXPECT_TRUE(showsIcon(box, "dialog-error"));
    EXPECT_STREQ(shown, text);
    g_free(shown);
    EXPECT_EQ(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL), nullptr);
    gtk_widget_destroy(box);
}

TEST_F(MessageBoxTest, ReadsInTheLanguageThatTheLocaleNames)
{
    const struct {
        const char* locale;
        const char* title;
        const char* text;
    } cases[] = {
        {"en_US.UTF-8", "Error", "The screen could not be set up."},
        {"ja_JP.UTF-8", "error", "画面の初期化に失敗しました"},
        // The C locale names no language: English.
        {"C.UTF-8", "Error", "The screen could not be set up."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        testing_support::setLocaleEnvironment(c.locale);
        Language::start();
        // The text is looked up here, after Language::start(), so that it follows the language of
        // this case.
        GtkWidget* box = buildErrorMessage(_("The screen could not be set up."));
        ASSERT_NE(box, nullptr);
        gchar* shown = nullptr;
        g_object_get(box, "text", &shown, nullptr);
        EXPECT_STREQ(shown, c.text);
        g_free(shown);
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), c.title);
        EXPECT_EQ(okLabel(box), "OK");
        gtk_widget_destroy(box);
    }
}

TEST_F(MessageBoxTest, ShownBoxWaitsForOkAndThenLeavesTheScreen)
{
    // Armed before the box is shown, because showErrorMessage() does not return while the box
    // waits.
    gtk_test_input::Answerer answerer(
        [](GtkWidget* window, void*) { gtk_test_input::pressKey(window, GDK_KEY_Return); }, nullptr);
    answerer.watchTitle("error");
    showErrorMessage("画面の初期化に失敗しました");

    EXPECT_TRUE(answerer.acted());
    EXPECT_FALSE(answerer.timedOut());
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        // A box that was destroyed and one that was merely hidden both pass; a visible window
        // titled "error" fails.
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(item->data)) && title != nullptr &&
                     std::string(title) == "error");
    }
    g_list_free(toplevels);
}

}  // namespace
