#include "app/DialogJoypads.h"

#include <gtk/gtk.h>

#include <utility>

#include "core/ProgramValues.h"
#include "platform/InputDevices.h"
#include "platform/JoypadState.h"

namespace {

// Half-way, so a resting stick that drifts a little moves nothing.
constexpr int32_t Deflection = 500;

bool isDown(uint8_t button) { return (button & 0x80) != 0; }

// Focus can rest on a child inside the combo box, so the search climbs through the parents,
// starting with the widget itself.
GtkWidget* comboOf(GtkWidget* widget)
{
    for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w))
        if (GTK_IS_COMBO_BOX(w))
            return w;
    return nullptr;
}

// The list of an open combo box: the menu it pops up.
GtkWidget* listMenu(GtkWidget* combo)
{
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
    GtkWidget* menu = accessible != nullptr ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr;
    // A combo box can also show its list in a form that is not a menu; the callers then get
    // nullptr and send no menu signal.
    return menu != nullptr && GTK_IS_MENU_SHELL(menu) ? menu : nullptr;
}

}  // namespace

DialogJoypads::DialogJoypads(GtkWidget* dialog, std::vector<GtkWidget*> order, Plugged plugged, void* pluggedData)
    : dialog_(dialog), plugged_(plugged), pluggedData_(pluggedData)
{
    for (GtkWidget* w : order)
        if (w != nullptr)
            order_.push_back(w);
    source_ = g_timeout_add(PollMs, reinterpret_cast<GSourceFunc>(onTimeout), this);
}

DialogJoypads::~DialogJoypads()
{
    if (source_ != 0)
        g_source_remove(source_);
}

int DialogJoypads::onTimeout(void* self)
{
    static_cast<DialogJoypads*>(self)->poll();
    return G_SOURCE_CONTINUE;
}

void DialogJoypads::poll()
{
    const int found = InputDevices::openNewPads();
    if (found > joypadCount && plugged_ != nullptr)
        plugged_(found, pluggedData_);
    const int pads = joypadCount < 4 ? joypadCount : 4;
    for (int k = 0; k < pads; ++k) {
        JoypadState state;
        if (!InputDevices::readJoypad(k, state))
            continue;
        Held now;
        if (state.x <= -Deflection || state.y <= -Deflection)
            now.move = Move::Back;
        else if (state.x >= Deflection || state.y >= Deflection)
            now.move = Move::Forward;
        now.buttons[South] = isDown(state.buttons[0]);
        now.buttons[East] = isDown(state.buttons[1]);

        // A push already held when the dialog opened does nothing. Buttons
        // act when let go, so that the game, which starts at once, never
        // finds the confirming press still down.
        const Held before = firstLook_ ? now : held_[k];
        held_[k] = now;
        if (now.move != Move::None && now.move != before.move)
            act(now.move);
        for (int b = 0; b < ButtonCount; ++b) {
            if (now.buttons[b] && !before.buttons[b])
                pressed_[k][b] = true;
            if (!now.buttons[b] && before.buttons[b] && pressed_[k][b]) {
                pressed_[k][b] = false;
                act(static_cast<Button>(b));
            }
        }
    }
    firstLook_ = false;
}

GtkWidget* DialogJoypads::openList() const
{
    for (GtkWidget* w : order_) {
        if (!GTK_IS_COMBO_BOX(w))
            continue;
        gboolean shown = FALSE;
        g_object_get(w, "popup-shown", &shown, nullptr);
        if (shown)
            return w;
    }
    return nullptr;
}

// Gives the place in order_ of the control that has the focus or contains the focused widget, or
// -1 when there is none.
int DialogJoypads::focusedIndex() const
{
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog_));
    for (size_t i = 0; i < order_.size(); ++i)
        if (focus != nullptr && (focus == order_[i] || gtk_widget_is_ancestor(focus, order_[i])))
            return static_cast<int>(i);
    return -1;
}

void DialogJoypads::act(Move move)
{
    if (GtkWidget* combo = openList()) {
        if (GtkWidget* menu = listMenu(combo))
            g_signal_emit_by_name(menu, "move-current", move == Move::Back ? GTK_MENU_DIR_PREV : GTK_MENU_DIR_NEXT);
        return;
    }
    if (order_.empty())
        return;
    const int n = static_cast<int>(order_.size());
    // Past the controls that cannot be used now.
    int next = focusedIndex();
    for (int tried = 0; tried < n; ++tried) {
        next = next < 0 ? 0 : (next + (move == Move::Back ? n - 1 : 1)) % n;
        if (gtk_widget_is_sensitive(order_[static_cast<size_t>(next)]))
            break;
    }
    gtk_widget_grab_focus(order_[static_cast<size_t>(next)]);
    // The focus ring shows which control the south button would activate.
    // The toolkit hides it whenever it maps a window, until a key is
    // pressed, and a pad presses none.
    gtk_window_set_focus_visible(GTK_WINDOW(dialog_), TRUE);
}

void DialogJoypads::act(Button button)
{
    GtkWidget* combo = openList();
    // With a list open, the first press only closes it; another is needed to cancel the dialog.
    if (button == East) {
        if (combo != nullptr)
            gtk_combo_box_popdown(GTK_COMBO_BOX(combo));
        else
            gtk_dialog_response(GTK_DIALOG(dialog_), GTK_RESPONSE_CANCEL);
        return;
    }
    if (combo != nullptr) {
        if (GtkWidget* menu = listMenu(combo))
            g_signal_emit_by_name(menu, "activate-current", TRUE);
        return;
    }
    // The combo box is looked for before the plain button, because the focused widget may be a
    // button inside one, and clicking must open the list.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog_));
    if (focus == nullptr)
        return;
    // A click at once: a button's own activation waits a quarter second.
    if (GtkWidget* focusedCombo = comboOf(focus))
        gtk_combo_box_popup(GTK_COMBO_BOX(focusedCombo));
    else if (GTK_IS_BUTTON(focus))
        gtk_button_clicked(GTK_BUTTON(focus));
    else
        gtk_widget_activate(focus);
}
