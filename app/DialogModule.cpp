#include "app/DialogEntries.h"
#include "app/MessageBox.h"
#include "app/OptionsDialog.h"

// The module is built with its own names hidden, so that these are its own
// dialogs and not the loader's forwarders of the same names.
extern "C" __attribute__((visibility("default"))) const DialogEntries blastpit_dialog_entries = {
    runOptionsDialog,
    showErrorMessage,
};
