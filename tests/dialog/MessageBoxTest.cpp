/*
 * Checks the error box in two ways: built but not run, to read its properties, and shown for real,
 * to see that Return closes it. The second way blocks inside showErrorMessage, so an Answerer set
 * up beforehand presses the key from the box's own main loop.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "app/DialogDisplay.h"
#include "app/MessageBox.h"
#include "dialog/GtkTestInput.h"
#include "support/TestSupport.h"

namespace {

// Searches the widget tree depth first and stops at the first match. An image without an icon name
// counts as no match, and the name stays the image's own, so it is not freed.
bool showsIcon(GtkWidget* widget, const char* iconName)
{
    if (GTK_IS_IMAGE(widget)) {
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
    g_list_free(children);
    return found;
}

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogDisplay::open())
            SKIP_FOR_WANT_OF("no display to show the box on");
    }
};

TEST_F(MessageBoxTest, BoxIsTitledErrorWithTheErrorIconAnOkButtonAndTheTextAsGiven)
{
    // A '%' in the text is shown as it is, not taken as a format.
    const char* text = "アプリケーションは既に起動しています。100%s %d";
    GtkWidget* box = buildErrorMessage(text);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "error");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));

    // Starts at a value other than the expected one, so a property that was not read fails the
    // check.
    GtkMessageType type = GTK_MESSAGE_OTHER;
    gchar* shown = nullptr;
    g_object_get(box, "message-type", &type, "text", &shown, nullptr);
    EXPECT_EQ(type, GTK_MESSAGE_ERROR);
    EXPECT_TRUE(showsIcon(box, "dialog-error"));
    EXPECT_STREQ(shown, text);
    // g_object_get hands out a copy of the string, which the caller frees.
    g_free(shown);
    EXPECT_NE(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK), nullptr);
    EXPECT_EQ(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL), nullptr);
    // The box was never run, so nothing else takes it down.
    gtk_widget_destroy(box);
}

TEST_F(MessageBoxTest, ShownBoxWaitsForOkAndThenLeavesTheScreen)
{
    gtk_test_input::Answerer answerer(
        [](GtkWidget* window, void*) { gtk_test_input::pressKey(window, GDK_KEY_Return); }, nullptr);
    // The box does not exist until the next call creates it, so it can only be found by title.
    answerer.watchTitle("error");
    showErrorMessage("DirectXGraphicsの初期化に失敗");

    EXPECT_TRUE(answerer.acted());
    // Had Return not closed the box, the five-second timeout would have ended it and set this
    // flag.
    EXPECT_FALSE(answerer.timedOut());
    // Looks through the remaining toplevels, since a box could have answered and still be visible.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(item->data)) && title != nullptr &&
                     std::string(title) == "error");
    }
    g_list_free(toplevels);
}

}  // namespace
