#include "app/MessageBox.h"

#include <glib/gi18n.h>
#include <gtk/gtk.h>

#include <cstdio>

#include "app/DialogDisplay.h"
#include "platform/DisplayLoss.h"

GtkWidget* buildErrorMessage(const char* text)
{
    if (!DialogDisplay::open())
        return nullptr;
    // The text goes through "%s" so that a '%' in it is shown, not formatted.
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                            text != nullptr ? text : "");
    // Our own words: the toolkit's button reads "OK(_O)" in some languages.
    gtk_dialog_add_button(GTK_DIALOG(box), _("OK"), GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(box), _("Error"));
    // Message dialogs no longer draw their type's icon themselves.
    GtkWidget* messageArea = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    if (GtkWidget* row = gtk_widget_get_parent(messageArea); GTK_IS_BOX(row)) {
        GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
        gtk_widget_set_valign(icon, GTK_ALIGN_START);
        gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
        gtk_box_reorder_child(GTK_BOX(row), icon, 0);
        gtk_widget_show(icon);
    }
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
    // The start-up has failed whatever becomes of the box.
    DisplayLoss::setExitStatus(StartupFailedStatus);
    DialogDisplay::run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    DialogDisplay::flush();
}
