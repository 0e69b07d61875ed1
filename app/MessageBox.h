#pragma once

typedef struct _GtkWidget GtkWidget;

// The exit status of a start-up that failed, after its message. A display
// lost while the message shows ends the game with it too.
constexpr int StartupFailedStatus = 1;

// A modal GTK message dialog titled "Error" (in the player's language) with
// the error icon and an OK button; with no display, the text goes to
// standard error instead. The caller translates the text.
void showErrorMessage(const char* text);

// The box that showErrorMessage runs, built but not shown, for tests; nullptr
// with no display. The caller destroys it.
GtkWidget* buildErrorMessage(const char* text);
