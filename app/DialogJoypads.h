#pragma once
#include <cstdint>
#include <vector>

typedef struct _GtkWidget GtkWidget;

// Lets a dialog be answered from any joypad. The stick or D-pad moves the
// focus along the controls, and shows where it is; the south button
// activates the focused one (and picks the highlighted entry of an open
// list), the east button cancels (or just closes the open list). Buttons act
// when released. Polls the joypads from a timeout of the toolkit's main loop
// while the dialog runs, and opens those plugged in meanwhile.
class DialogJoypads {
public:
    // Told the new count when a pad has been plugged in.
    using Plugged = void (*)(int joypads, void* data);

    // order: the controls in the order the stick walks them; a combo box
    // among them opens its list on the south button.
    DialogJoypads(GtkWidget* dialog, std::vector<GtkWidget*> order, Plugged plugged = nullptr,
                  void* pluggedData = nullptr);
    ~DialogJoypads();
    DialogJoypads(const DialogJoypads&) = delete;
    DialogJoypads& operator=(const DialogJoypads&) = delete;

    // One look at every joypad; the timeout calls it, tests may too.
    void poll();

    static constexpr unsigned PollMs = 16;

private:
    enum class Move { None, Back, Forward };
    enum Button { South, East, ButtonCount };

    // What a pad held at the last look: a push acts once, when it starts.
    struct Held {
        Move move = Move::None;
        bool buttons[ButtonCount] = {};
    };

    static int onTimeout(void* self);
    void act(Move move);
    void act(Button button);
    GtkWidget* openList() const;  // the combo box whose list is shown, if any
    int focusedIndex() const;

    GtkWidget* dialog_;
    std::vector<GtkWidget*> order_;
    Plugged plugged_;
    void* pluggedData_;
    Held held_[4];
    bool pressed_[4][ButtonCount] = {};  // went down while the dialog watched
    bool firstLook_ = true;
    unsigned source_ = 0;
};
