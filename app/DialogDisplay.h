#pragma once
#include <string>

typedef struct _GtkDialog GtkDialog;

// The toolkit display shared by the start-up dialog and the error box.
namespace DialogDisplay {

// Opens the display on first use (and gives the dialogs a font with the
// Japanese glyphs); false when there is no display to show them on.
bool open();
// Why open() is false, in plain words; "" while it is true.
const std::string& problem();
// Runs what the toolkit still has queued, so that a closed dialog is off the
// screen before the game window takes over.
void flush();
// Runs a modal dialog until it is answered, or until a termination signal
// comes, which answers it as the close box would.
int run(GtkDialog* dialog);

}  // namespace DialogDisplay
