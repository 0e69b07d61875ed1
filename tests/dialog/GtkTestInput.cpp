/*
 * Feeds made-up key and focus events straight into GTK's event handling, and answers dialogs that
 * block the test while they run. Answerer works from two timeouts, so it acts only while a main
 * loop is running, such as the dialog's own. One timeout keeps looking for the window and then
 * runs the action once; the other ends a dialog that stays open too long.
 */
#include "dialog/GtkTestInput.h"

#include <cstring>
#include <initializer_list>

namespace gtk_test_input {

void pressKey(GtkWidget* window, guint keyval)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    // A widget that is not realized has no GdkWindow; the key is then dropped without a word.
    if (gdkWindow == nullptr)
        return;
    GdkDisplay* display = gdk_window_get_display(gdkWindow);
    GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    // Key bindings are looked up by hardware keycode, so give the real one.
    GdkKeymapKey* keys = nullptr;
    gint keyCount = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &keyCount);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free releases the event's window, so the event needs a reference of its own.
        event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        // A key value missing from the keymap yields no entries; the event then goes out without a
        // keycode. Otherwise the first entry is used.
        if (keyCount > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        if (keyboard != nullptr)
            gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

void makeActive(GtkWidget* window)
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (gdkWindow == nullptr)
        return;
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->focus_change.send_event = TRUE;
    event->focus_change.in = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void settle()
{
    // FALSE keeps the call from blocking. Handlers may queue more work, so the loop goes on until
    // nothing is pending.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}

Answerer::Answerer(Action act, void* data) : act_(act), data_(data)
{
    // Both timeouts hold a pointer to this object, which is why the destructor has to remove
    // whichever is still waiting. The times are milliseconds from construction, not from the
    // window's appearance.
    actSource_ = g_timeout_add(150, &Answerer::onAct, this);
    failSafeSource_ = g_timeout_add(5000, &Answerer::onFailSafe, this);
}

Answerer::~Answerer()
{
    if (actSource_ != 0)
        g_source_remove(actSource_);
    if (failSafeSource_ != 0)
        g_source_remove(failSafeSource_);
}

void Answerer::watch(GtkWidget* window) { window_ = window; }

// The pointer is kept, not the text, so the title must outlive the search.
void Answerer::watchTitle(const char* title) { title_ = title; }

GtkWidget* Answerer::find() const
{
    // A known window wins over a title. Among several visible windows with the title, the last in
    // the list is taken.
    if (window_ != nullptr)
        return window_;
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        const char* title = gtk_window_get_title(window);
        if (title_ != nullptr && title != nullptr && std::strcmp(title, title_) == 0 &&
            gtk_widget_get_visible(GTK_WIDGET(window)))
            found = GTK_WIDGET(window);
    }
    // Frees the list alone; the windows belong to GTK.
    g_list_free(toplevels);
    return found;
}

gboolean Answerer::onAct(gpointer data)
{
    auto* self = static_cast<Answerer*>(data);
    GtkWidget* window = self->find();
    // Tries again every 150 ms until the window is on screen.
    if (window == nullptr || !gtk_widget_get_mapped(window))
        return G_SOURCE_CONTINUE;
    makeActive(window);
    // Returning G_SOURCE_REMOVE ends the source, so its id is zeroed to keep the destructor from
    // removing it twice.
    self->actSource_ = 0;
    self->acted_ = true;
    self->act_(window, self->data_);
    return G_SOURCE_REMOVE;
}

gboolean Answerer::onFailSafe(gpointer data)
{
    auto* self = static_cast<Answerer*>(data);
    self->failSafeSource_ = 0;
    // Set even when no window is found. The response ends a running gtk_dialog_run; a window that
    // is not a dialog gets none.
    self->timedOut_ = true;
    if (GtkWidget* window = self->find(); window != nullptr && GTK_IS_DIALOG(window))
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_NONE);
    return G_SOURCE_REMOVE;
}

}  // namespace gtk_test_input
