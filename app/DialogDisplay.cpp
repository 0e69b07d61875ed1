#include "app/DialogDisplay.h"

#include <gtk/gtk.h>

#include "platform/WindowClass.h"

namespace {

// The default desktop fonts may lack kana and kanji; these ship with the game's
// dependencies.
constexpr const char* DialogCss =
    "* { font-family: \"IPAPGothic\", \"IPAGothic\", sans-serif; font-size: 9pt; }";

bool startToolkit()
{
    // The dialogs draw nothing with OpenGL; without this the toolkit loads a
    // whole OpenGL driver, tens of megabytes, just to choose its visuals.
    g_setenv("GDK_GL", "disable", FALSE);
    g_set_prgname(WindowClass);
    if (!gtk_init_check(nullptr, nullptr))
        return false;
    // Set after the toolkit starts, which would capitalise it.
    gdk_set_program_class(WindowClass);
    GdkScreen* screen = gdk_screen_get_default();
    if (screen == nullptr)
        return false;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, DialogCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    return true;
}

}  // namespace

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
