#pragma once

#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "app/OptionsRules.h"

class Settings;
typedef struct _GtkBuilder GtkBuilder;
typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GdkEventWindowState GdkEventWindowState;

// The start-up choices of a run, written to the program values: the
// remembered ones as the command line overrides them, asked for in the
// dialog unless the command line skips it or the player said not to ask
// again. An answer with OK is remembered; a cancelled one changes nothing.
// Where to play is the command line's when it hosts or joins, else the
// remembered or chosen one, written into `launch` with the people of this
// machine and, for a host, the computer players.
void chooseStartOptions(LaunchOptions& launch, Settings& settings);
// Shows the start-up options dialog modally, opening on the choices in the
// program values, and writes keyboardPlayers, computerPlayers, totalPlayers,
// windowedMode and startConfirmed (core/ProgramValues.h) as the dialog's
// rules say. Its "don't ask again" box opens as dontAskAgain is and leaves
// its state there when OK answers, and so does where to play. Returns false
// when there is no display to show it on (or its layout cannot be read), says
// so on standard error, and acts then as if OK had been pressed without
// touching anything.
bool runOptionsDialog(bool& dontAskAgain, PlayChoice& online);
// Writes the same values as an untouched dialog answered with OK would, in
// the screen mode given.
void takeDefaultOptions(bool windowed);

// The dialog window itself. runOptionsDialog builds and runs one; tests build
// one, act on its controls and answer it without running it.
class OptionsDialog {
public:
    // Takes the joypad count and the choices it opens on from the program
    // values; the "don't ask again" box and where to play start as given.
    explicit OptionsDialog(bool dontAskAgain = false, const PlayChoice& online = {});
    ~OptionsDialog();
    OptionsDialog(const OptionsDialog&) = delete;
    OptionsDialog& operator=(const OptionsDialog&) = delete;

    // Loads the layout and fills in its texts and choices; false when there
    // is no display or the layout cannot be read, which problem() then says.
    bool build();
    const std::string& problem() const { return problem_; }
    // A control by its layout id: "1005", "1007", "1009", "1011", "1016", "1013",
    // "1014", "1017" (don't ask again), "1020" (here), "1021" (host), "1023"
    // (its port), "1022" (join), "1024" (its address), "1025" (what is
    // wrong with it), "OK", "Cancel"; nullptr before build().
    GtkWidget* control(const char* id) const;
    GtkWidget* window() const { return dialog_; }
    const OptionsRules& rules() const { return rules_; }
    // The "don't ask again" box as OK found it; as given until then.
    bool dontAskAgain() const { return dontAskAgain_; }
    // Where to play as chosen so far.
    const PlayChoice& online() const { return options_.online; }

    // The controls in the order a joypad's stick walks them: top to bottom.
    std::vector<GtkWidget*> joypadOrder() const;
    // Pads plugged in while it is open: the joypad count (the program value)
    // becomes `joypads`, and the texts and the lists follow, the choices
    // moved to the nearest that the new count allows. `dialog` is the
    // OptionsDialog, so that DialogJoypads can call it.
    static void joypadsPlugged(int joypads, void* dialog);

    // Shows the dialog until it is answered, then takes it off the screen.
    void run();

private:
    static void onResponse(GtkWidget* dialog, int response, OptionsDialog* self);
    static void onOkActivated(GtkWidget* button, OptionsDialog* self);
    static void onEntryChanged(GtkWidget* combo, OptionsDialog* self);
    static void onComputerEntryChanged(GtkWidget* combo, OptionsDialog* self);
    static void onFullScreenToggled(GtkWidget* button, OptionsDialog* self);
    static void onWindowToggled(GtkWidget* button, OptionsDialog* self);
    static void onPlayToggled(GtkWidget* button, OptionsDialog* self);
    static void onPortChanged(GtkWidget* spin, OptionsDialog* self);
    static void onAddressChanged(GtkWidget* entry, OptionsDialog* self);
    static int onKeyPress(GtkWidget* dialog, GdkEventKey* event, OptionsDialog* self);
    static void onRealize(GtkWidget* dialog, OptionsDialog* self);
    static int onWindowState(GtkWidget* dialog, GdkEventWindowState* event, OptionsDialog* self);

    int selectedEntry() const;
    void fillEntries(const char* id, const std::vector<std::string>& entries, int active);
    void fillKeyboardEntries();
    void fillComputerEntries();
    // The port and the address can be changed only when chosen, and OK
    // answers only with an address one can join.
    void showPlayChoice();
    void close();

    OptionsRules rules_;
    StartOptions options_;
    GtkBuilder* builder_ = nullptr;
    GtkWidget* dialog_ = nullptr;
    bool refilling_ = false;
    std::string problem_;
    bool dontAskAgain_;
};
