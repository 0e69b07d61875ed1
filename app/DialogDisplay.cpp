#include "app/DialogDisplay.h"

#include <gtk/gtk.h>

#include "platform/DisplayLoss.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowClass.h"

namespace {

// The default desktop fonts may lack kana and kanji; these ship with the game's
// dependencies.
constexpr const char* DialogCss = "* { font-family: \"IPAPGothic\", \"IPAGothic\", sans-serif; font-size: 9pt; }";

bool startToolkit()
{
    // The dialogs draw nothing with OpenGL; without this the toolkit loads a
    // whole OpenGL driver, tens of megabytes, just to choose its visuals.
    g_setenv("GDK_GL", "disable", FALSE);
    g_set_prgname(WindowClass);
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    // The toolkit's own answer to a lost display ends with status 1.
    DisplayLoss::watch();
    // Set after the toolkit starts, which would capitalise it.
    gdk_set_program_class(WindowClass);
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return false;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, DialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return true;
}

struct SignalWatch {
    GtkDialog* dialog;
    bool fired;
};

gboolean answerOnSignal(GIOChannel*, GIOCondition, gpointer data)
{
    auto* watch = static_cast<SignalWatch*>(data);
    watch->fired = true;
    gtk_dialog_response(watch->dialog, GTK_RESPONSE_DELETE_EVENT);
    return G_SOURCE_REMOVE;
}

}  // namespace

int DialogDisplay::run(GtkDialog* dialog)
{
    if (TerminationSignals::requested())
        return GTK_RESPONSE_DELETE_EVENT;
    SignalWatch watch{dialog, false};
    const int fd = TerminationSignals::wakeFd();
    GIOChannel* channel = fd >= 0 ? g_io_channel_unix_new(fd) : nullptr;
    const guint source = channel != nullptr ? g_io_add_watch(channel, G_IO_IN, answerOnSignal, &watch) : 0;
    const int response = gtk_dialog_run(dialog);
    if (source != 0 && !watch.fired)
        g_source_remove(source);
    if (channel != nullptr)
        g_io_channel_unref(channel);
    return response;
}

bool DialogDisplay::open()
{
    static const bool opened = startToolkit();
    return opened;
}

void DialogDisplay::flush()
{
    if (!open())
        return;
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    if (GdkDisplay* display = gdk_display_get_default())
        gdk_display_sync(display);
}
