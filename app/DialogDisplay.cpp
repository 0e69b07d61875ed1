#include "app/DialogDisplay.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/DisplayLoss.h"
#include "platform/TerminationSignals.h"
#include "platform/WindowClass.h"

namespace {

// The default desktop fonts may lack kana and kanji; these ship with the game's
// dependencies. The focus ring, which a joypad moves, is drawn solid and
// in the text's colour, so that it stands out on any theme.
constexpr const char* DialogCss = "* { font-family: \"IPAPGothic\", \"IPAGothic\", sans-serif; font-size: 9pt; }"
                                  "*:focus { outline-style: solid; outline-width: 2px; outline-color: currentColor; }";

std::string failure;

// What the toolkit was asked to open, for the player to check.
std::string displayProblem()
{
    std::string named;
    bool displayNamed = false;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"}) {
        const char* value = g_getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        named += (named.empty() ? "" : ", ") + std::string(variable) + "=" + value;
        displayNamed = displayNamed || std::string(variable) != "GDK_BACKEND";
    }
    if (!displayNamed)
        return "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return "the toolkit cannot open the display (" + named + ")";
}

bool startToolkit()
{
    // The dialogs draw nothing with OpenGL; without this the toolkit loads a
    // whole OpenGL driver, tens of megabytes, just to choose its visuals.
    g_setenv("GDK_GL", "disable", FALSE);
    g_set_prgname(WindowClass);
    if (!gtk_init_check(nullptr, nullptr)) {
        failure = displayProblem();
        return false;
    }
    // The toolkit's own answer to a lost display ends with status 1.
    DisplayLoss::watch();
    // Set after the toolkit starts, which would capitalise it.
    gdk_set_program_class(WindowClass);
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr) {
        failure = "the toolkit finds no screen on its display";
        return false;
    }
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

const std::string& DialogDisplay::problem()
{
    open();
    return failure;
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
