#pragma once
#include <gtk/gtk.h>

// Acting on real GTK windows from a test, as a person at the keyboard would.
namespace gtk_test_input {

// Delivers a key press and release to a shown window, through the same
// handling as keys typed on the keyboard.
void pressKey(GtkWidget* window, guint keyval);

// Tells the window it has the keyboard, as a window manager would. Parts of
// the focus chain only move while their window is active, and other test
// processes on the same display may hold the real input focus.
void makeActive(GtkWidget* window);

// Runs the toolkit's pending work.
void settle();

// Calls act(window, data) once the dialog has been on screen for a moment
// (made active first),
// and answers it with failSafeResponse if it is still open after a few
// seconds, so a test whose keys went nowhere fails instead of hanging.
class Answerer {
public:
    using Action = void (*)(GtkWidget* window, void* data);
    Answerer(Action act, void* data);
    ~Answerer();
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // Which window to act on: a known one, or the shown toplevel with a title.
    void watch(GtkWidget* window);
    void watchTitle(const char* title);
    bool acted() const { return acted_; }
    bool timedOut() const { return timedOut_; }

private:
    static gboolean onAct(gpointer self);
    static gboolean onFailSafe(gpointer self);
    GtkWidget* find() const;

    Action act_;
    void* data_;
    GtkWidget* window_ = nullptr;
    const char* title_ = nullptr;
    guint actSource_ = 0;
    guint failSafeSource_ = 0;
    bool acted_ = false;
    bool timedOut_ = false;
};

}  // namespace gtk_test_input
