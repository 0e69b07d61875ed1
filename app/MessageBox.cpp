#include "app/MessageBox.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "app/DialogDisplay.h"

GtkWidget* buildErrorMessage(const char* text)
{
    if (!DialogDisplay::open())
        return nullptr;
    // The text goes through "%s" so that a '%' in it is shown, not formatted.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "%s", text != nullptr ? text : "");
    gtk_window_set_title(GTK_WINDOW(box), "error");
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    return box;
}

void showErrorMessage(const char* text)
{
    GtkWidget* box = buildErrorMessage(text);
    if (box == nullptr) {
        std::fprintf(stderr, "error: %s\n", text != nullptr ? text : "");
        return;
    }
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    DialogDisplay::flush();
}
