/*
 * Shows the start-up options in a GTK dialog and carries each change into the program's settings.
 * build() loads the layout, fills the controls from options_ and only then connects the handlers;
 * run() shows the dialog and closes it. The handlers let rules_ change options_, then refresh
 * whatever depends on the change. The two player lists limit each other, so a choice in one
 * refills the other, with refilling_ keeping that from counting as a choice. Most changes are
 * stored at once, while the online ones wait in options_ for the next store, at the latest the one
 * in onResponse().
 */
#include "app/OptionsDialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DialogDisplay.h"
#include "app/DialogJoypads.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "app/StartChoices.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"
#include "platform/DataPath.h"
#include "platform/FileBytes.h"
#include "platform/StartupReport.h"

namespace {

constexpr const char* LayoutFile = "resources/MYDLG.ui";
// The layout takes a few kilobytes.
constexpr size_t MaxLayoutBytes = 1024 * 1024;
constexpr const char* DialogId = "MYDLG";

// A missing label is passed over: build() does not insist on the labels, so a layout without one
// still opens, just without that text.
void setLabel(GtkWidget* label, const std::string& text)
{
    if (label != nullptr)
        gtk_label_set_text(GTK_LABEL(label), text.c_str());
}

// The choice each of the three buttons stands for.
struct PlayButton {
    const char* id;
    LaunchOptions::Online play;
};
// build() checks, presets and connects the buttons through this table, and onPlayToggled() looks
// the pressed one up in it. The id lists in close() and joypadOrder() are written out by hand and
// must be kept in step with it.
constexpr PlayButton PlayButtons[] = {
    {"1020", LaunchOptions::Online::Local},
    {"1021", LaunchOptions::Online::Host},
    {"1022", LaunchOptions::Online::Join},
};

}  // namespace

// False means that no dialog could be built and the default options were taken instead. True means
// only that the dialog ran, even if it was cancelled: startConfirmed tells the two apart, and both
// references keep their old values unless it is set.
bool runOptionsDialog(bool& dontAskAgain, PlayChoice& online)
{
    OptionsDialog dialog(dontAskAgain, online);
    if (!dialog.build()) {
        reportProblem("dialog", dialog.problem() + ": starting with the remembered choices");
        takeDefaultOptions(windowedMode);
        return false;
    }
    dialog.run();
    if (startConfirmed) {
        dontAskAgain = dialog.dontAskAgain();
        online = dialog.online();
    }
    return true;
}

// The online choice comes from the caller and replaces whatever currentOptions() holds for it. The
// choices are not yet fitted to the joypads here; build() does that before it shows them.
OptionsDialog::OptionsDialog(bool dontAskAgain, const PlayChoice& online)
    : rules_(joypadCount), options_(currentOptions()), dontAskAgain_(dontAskAgain)
{
    options_.online = online;
}

// close() goes first because it finds the controls through builder_. After run() it has already
// been done and returns at once.
OptionsDialog::~OptionsDialog()
{
    close();
    if (builder_ != nullptr)
        g_object_unref(builder_);
}

// On failure problem_ says why, and builder_ and dialog_ stay null, since they are set only after
// every check has passed. Calling it again while the dialog is there changes nothing.
bool OptionsDialog::build()
{
    if (dialog_ != nullptr)
        return true;
    if (!DialogDisplay::open()) {
        problem_ = DialogDisplay::problem();
        return false;
    }

    const std::string path = DataPath::resolve(LayoutFile);
    // Read as every data file is, never waiting on what is not a plain file.
    std::vector<uint8_t> layout;
    std::string why;
    if (!readFileBytes(path.c_str(), layout, MaxLayoutBytes, why)) {
        problem_ = path + ": " + why;
        return false;
    }
    GtkBuilder* builder = gtk_builder_new();
    // Set before the layout is read, because the builder translates the marked texts while
    // parsing.
    gtk_builder_set_translation_domain(builder, Language::Domain);
    GError* error = nullptr;
    // The length is passed along, so the bytes need no terminating zero.
    if (!gtk_builder_add_from_string(builder, reinterpret_cast<const char*>(layout.data()),
                                     static_cast<gsize>(layout.size()), &error)) {
        problem_ = path + ": " + (error != nullptr ? error->message : "unreadable");
        g_clear_error(&error);
        g_object_unref(builder);
        return false;
    }
    GObject* dialog = gtk_builder_get_object(builder, DialogId);
    GObject* combo = gtk_builder_get_object(builder, "1009");
    GObject* fullScreen = gtk_builder_get_object(builder, "1013");
    GObject* windowed = gtk_builder_get_object(builder, "1014");
    GObject* computers = gtk_builder_get_object(builder, "1016");
    GObject* dontAsk = gtk_builder_get_object(builder, "1017");
    GObject* port = gtk_builder_get_object(builder, "1023");
    GObject* address = gtk_builder_get_object(builder, "1024");
    bool playButtons = true;
    for (const PlayButton& b : PlayButtons)
        playButtons = playButtons && GTK_IS_TOGGLE_BUTTON(gtk_builder_get_object(builder, b.id));
    // The GTK_IS_ checks are false for null as well as for another type, so one test covers a
    // control that is absent and one of the wrong kind. The casts further down rely on it.
    if (!GTK_IS_DIALOG(dialog) || !GTK_IS_COMBO_BOX_TEXT(combo) || !GTK_IS_TOGGLE_BUTTON(fullScreen) ||
        !GTK_IS_TOGGLE_BUTTON(windowed) || !GTK_IS_COMBO_BOX_TEXT(computers) || !GTK_IS_TOGGLE_BUTTON(dontAsk) ||
        !playButtons || !GTK_IS_SPIN_BUTTON(port) || !GTK_IS_ENTRY(address)) {
        problem_ = path + ": the options dialog's controls are missing";
        // GTK holds a reference of its own to a top-level window, so releasing the builder alone
        // would leave the dialog alive.
        if (GTK_IS_WIDGET(dialog))
            gtk_widget_destroy(GTK_WIDGET(dialog));
        g_object_unref(builder);
        return false;
    }
    // Set before the filling starts: control() finds nothing while builder_ is null.
    builder_ = builder;
    dialog_ = GTK_WIDGET(dialog);

    setLabel(control("1005"), rules_.joypadText());
    setLabel(control("1007"), rules_.keyboardText());
    // The choices it opens on were made with other joypads, or none.
    rules_.fitChoices(options_);
    fillKeyboardEntries();
    fillComputerEntries();
    setLabel(control("1011"), rules_.playerText(options_.keyboardPlayers, options_.computerPlayers));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(options_.windowedMode ? windowed : fullScreen), TRUE);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(dontAsk), dontAskAgain_);
    for (const PlayButton& b : PlayButtons)
        if (b.play == options_.online.play)
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control(b.id)), TRUE);
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(port), options_.online.hostPort);
    gtk_entry_set_text(GTK_ENTRY(address), options_.online.joinAddress.c_str());
    showPlayChoice();

    // Connected only now, so that filling in the dialog writes nothing.
    g_signal_connect(dialog_, "response", G_CALLBACK(onResponse), this);
    g_signal_connect(combo, "changed", G_CALLBACK(onEntryChanged), this);
    g_signal_connect(computers, "changed", G_CALLBACK(onComputerEntryChanged), this);
    g_signal_connect(fullScreen, "toggled", G_CALLBACK(onFullScreenToggled), this);
    g_signal_connect(windowed, "toggled", G_CALLBACK(onWindowToggled), this);
    for (const PlayButton& b : PlayButtons)
        g_signal_connect(control(b.id), "toggled", G_CALLBACK(onPlayToggled), this);
    g_signal_connect(port, "value-changed", G_CALLBACK(onPortChanged), this);
    g_signal_connect(address, "changed", G_CALLBACK(onAddressChanged), this);
    g_signal_connect(dialog_, "key-press-event", G_CALLBACK(onKeyPress), this);
    g_signal_connect(dialog_, "realize", G_CALLBACK(onRealize), this);
    g_signal_connect(dialog_, "window-state-event", G_CALLBACK(onWindowState), this);

    // OK is not among the controls checked above, hence the test. It takes the focus so that the
    // dialog can be confirmed straight away.
    if (GtkWidget* ok = control("OK")) {
        gtk_widget_grab_default(ok);
        gtk_widget_grab_focus(ok);
        g_signal_connect(ok, "activate", G_CALLBACK(onOkActivated), this);
    }
    return true;
}

// Gives null before the layout is loaded, for an unknown id and for an object that is no widget,
// so callers test the result. The pointer is borrowed from the builder and must not be released.
GtkWidget* OptionsDialog::control(const char* id) const
{
    if (builder_ == nullptr)
        return nullptr;
    GObject* object = gtk_builder_get_object(builder_, id);
    return GTK_IS_WIDGET(object) ? GTK_WIDGET(object) : nullptr;
}

// The port field and the address entry, 1023 and 1024, are not in this list.
std::vector<GtkWidget*> OptionsDialog::joypadOrder() const
{
    return {control("1009"), control("1013"), control("1014"), control("1016"), control("1020"),
            control("1021"), control("1022"), control("1017"), control("OK"),   control("Cancel")};
}

// The dialog is gone when this returns. What was chosen can still be read, because the handlers
// have copied it into members by then.
void OptionsDialog::run()
{
    if (dialog_ == nullptr)
        return;
    {
        // Gone before the dialog is, so that no poll reaches a closed dialog.
        DialogJoypads joypads(dialog_, joypadOrder(), joypadsPlugged, this);
        DialogDisplay::run(GTK_DIALOG(dialog_));
    }
    close();
}

// Can be called more than once: a null dialog_ means that there is nothing left to do.
void OptionsDialog::close()
{
    if (dialog_ == nullptr)
        return;
    // Our handlers point at this object; none may run once it is gone.
    g_signal_handlers_disconnect_by_data(dialog_, this);
    // The builder still holds references to these widgets, so they outlive the dialog's
    // destruction, and handlers left on them would keep a pointer to this object. Any control that
    // build() connects with this object must be listed here too.
    for (const char* id : {"1009", "1016", "1013", "1014", "1020", "1021", "1022", "1023", "1024", "OK"})
        if (GtkWidget* widget = control(id))
            g_signal_handlers_disconnect_by_data(widget, this);
    gtk_widget_destroy(dialog_);
    dialog_ = nullptr;
    DialogDisplay::flush();
}

// Static with a plain pointer, since it is handed to DialogJoypads as a callback with this object
// as its data. The choices are fitted to the new rules before the lists are refilled, because each
// list works out its active entry from the choice and the new minimum.
void OptionsDialog::joypadsPlugged(int joypads, void* dialog)
{
    auto* self = static_cast<OptionsDialog*>(dialog);
    joypadCount = joypads;
    self->rules_ = OptionsRules(joypads);
    self->rules_.fitChoices(self->options_);
    if (self->dialog_ != nullptr) {
        setLabel(self->control("1005"), self->rules_.joypadText());
        setLabel(self->control("1007"), self->rules_.keyboardText());
        self->fillKeyboardEntries();
        self->fillComputerEntries();
        setLabel(self->control("1011"),
                 self->rules_.playerText(self->options_.keyboardPlayers, self->options_.computerPlayers));
    }
    storeOptions(self->options_);
}

// The position in the list, not a number of players; GTK gives -1 when no entry is active.
int OptionsDialog::selectedEntry() const
{
    GtkWidget* combo = control("1009");
    return combo != nullptr ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : 0;
}

void OptionsDialog::onResponse(GtkWidget*, int response, OptionsDialog* self)
{
    // Cancel, Escape and the close box all end the program.
    // A port being typed counts as written.
    if (response == GTK_RESPONSE_OK)
        if (GtkWidget* port = self->control("1023"))
            gtk_spin_button_update(GTK_SPIN_BUTTON(port));
    // OK cannot be pressed while the address is wrong; a response sent all
    // the same starts nothing that would fail.
    if (response == GTK_RESPONSE_OK && !self->rules_.canConfirm(self->options_))
        response = GTK_RESPONSE_CANCEL;
    // By now a port still being typed has reached options_ through onPortChanged(), and an OK that
    // may not be confirmed has become a cancel.
    if (response == GTK_RESPONSE_OK) {
        self->rules_.confirmChoices(self->options_);
        // Read only on OK, so a cancelled dialog leaves the remembered answer as it was.
        if (GtkWidget* box = self->control("1017"))
            self->dontAskAgain_ = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
    } else {
        self->rules_.cancel(self->options_);
    }
    storeOptions(self->options_);
}

// A button worked from the keyboard shows itself pressed for a quarter of a
// second before it counts; the game should not wait for that to start.
void OptionsDialog::onOkActivated(GtkWidget*, OptionsDialog* self)
{
    gtk_dialog_response(GTK_DIALOG(self->dialog_), GTK_RESPONSE_OK);
}

// Runs before GTK's own key handling: TRUE swallows the key, FALSE passes it on to the widget with
// the focus.
gboolean OptionsDialog::onKeyPress(GtkWidget*, GdkEventKey* event, OptionsDialog* self)
{
    // Return is OK wherever the focus is, the player list included (an open
    // list takes its own keys); the two buttons keep their own meaning.
    const guint key = event->keyval;
    if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_ISO_Enter)
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(self->dialog_));
    if (focus == self->control("OK") || focus == self->control("Cancel"))
        return FALSE;
    // Nothing to start with until the address is one.
    if (!self->rules_.canConfirm(self->options_))
        return TRUE;
    gtk_dialog_response(GTK_DIALOG(self->dialog_), GTK_RESPONSE_OK);
    return TRUE;
}

// Done on realize because the widget has no GdkWindow before that. The flags name what is allowed,
// so resizing and maximising are left out along with minimising. They are only hints to the window
// manager, which is why onWindowState() is needed as well.
void OptionsDialog::onRealize(GtkWidget* dialog, OptionsDialog*)
{
    // Nothing waits behind the dialog on screen, so it offers no minimise.
    GdkWindow* window = gtk_widget_get_window(dialog);
    gdk_window_set_functions(window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
    gdk_window_set_decorations(window,
                               static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

gboolean OptionsDialog::onWindowState(GtkWidget* dialog, GdkEventWindowState* event, OptionsDialog*)
{
    // Minimised all the same (from a taskbar or a window-manager key): the
    // game would wait for a dialog nobody sees, so it comes straight back.
    if ((event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0) {
        gtk_window_deiconify(GTK_WINDOW(dialog));
        gtk_window_present(GTK_WINDOW(dialog));
    }
    // GTK still has to see each state change, so the event is never swallowed.
    return FALSE;
}

void OptionsDialog::onEntryChanged(GtkWidget*, OptionsDialog* self)
{
    if (self->refilling_)
        return;
    // The rules change options_ and return the new text for the label. This has to come before the
    // refill, which reads the new number of keyboard players from options_.
    setLabel(self->control("1011"), self->rules_.chooseKeyboardEntry(self->selectedEntry(), self->options_));
    self->fillComputerEntries();
    storeOptions(self->options_);
}

void OptionsDialog::onComputerEntryChanged(GtkWidget* combo, OptionsDialog* self)
{
    // Without this test the two handlers would set each other off without end, each refilling the
    // list that the other one listens to.
    if (self->refilling_)
        return;
    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
    setLabel(self->control("1011"), self->rules_.chooseComputerEntry(index, self->options_));
    self->fillKeyboardEntries();
    storeOptions(self->options_);
}

// Emptying the list and setting its active entry both emit "changed", so refilling_ covers the
// whole stretch from the first call to the last.
void OptionsDialog::fillEntries(const char* id, const std::vector<std::string>& entries, int active)
{
    GtkWidget* combo = control(id);
    if (combo == nullptr)
        return;
    // Refilling a list is no choice of the user's.
    refilling_ = true;
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    for (const std::string& entry : entries)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), entry.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), active);
    refilling_ = false;
}

void OptionsDialog::fillKeyboardEntries()
{
    const int computers = options_.computerPlayers;
    // The list begins at the fewest players allowed, not at 0, so the active entry is the distance
    // from there: with a minimum of 1, a choice of 3 players is entry 2.
    fillEntries("1009", rules_.keyboardEntries(computers),
                options_.keyboardPlayers - rules_.minKeyboardPlayers(computers));
}

// The same reckoning the other way round: the keyboard players chosen set the range for the
// computer players.
void OptionsDialog::fillComputerEntries()
{
    const int keyboard = options_.keyboardPlayers;
    fillEntries("1016", rules_.computerEntries(keyboard),
                options_.computerPlayers - rules_.minComputerPlayers(keyboard));
}

void OptionsDialog::onFullScreenToggled(GtkWidget* button, OptionsDialog* self)
{
    // "toggled" also comes when a button goes off, and only the one going on is a choice.
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        return;
    self->rules_.chooseFullScreen(self->options_);
    storeOptions(self->options_);
}

void OptionsDialog::onWindowToggled(GtkWidget* button, OptionsDialog* self)
{
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        return;
    self->rules_.chooseWindow(self->options_);
    storeOptions(self->options_);
}

void OptionsDialog::onPlayToggled(GtkWidget* button, OptionsDialog* self)
{
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button)))
        return;
    // The handler is shared by the three buttons, so the widget itself tells which choice was
    // made.
    for (const PlayButton& b : PlayButtons)
        if (self->control(b.id) == button)
            self->rules_.choosePlay(b.play, self->options_);
    self->showPlayChoice();
}

// The signal comes once typed text has been turned into a number, not at each key, which is why
// onResponse() forces that step on OK.
void OptionsDialog::onPortChanged(GtkWidget* spin, OptionsDialog* self)
{
    self->rules_.chooseHostPort(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin)), self->options_);
}

// Called at each edit, so the hint and the OK button follow the address while it is being typed.
void OptionsDialog::onAddressChanged(GtkWidget* entry, OptionsDialog* self)
{
    self->rules_.chooseJoinAddress(gtk_entry_get_text(GTK_ENTRY(entry)), self->options_);
    self->showPlayChoice();
}

// Brings the controls in line with options_, and has to be called after a change to the play
// choice or the address. Hosting opens the port field, joining the address entry, and local play
// neither.
void OptionsDialog::showPlayChoice()
{
    const LaunchOptions::Online play = options_.online.play;
    if (GtkWidget* port = control("1023"))
        gtk_widget_set_sensitive(port, play == LaunchOptions::Online::Host);
    if (GtkWidget* address = control("1024"))
        gtk_widget_set_sensitive(address, play == LaunchOptions::Online::Join);
    setLabel(control("1025"), rules_.addressHint(options_));
    // A greyed OK stops a click but not Return pressed elsewhere in the dialog, so onKeyPress()
    // asks canConfirm() for itself.
    if (GtkWidget* ok = control("OK"))
        gtk_widget_set_sensitive(ok, rules_.canConfirm(options_));
}
