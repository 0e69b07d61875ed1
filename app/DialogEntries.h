#pragma once

struct PlayChoice;

// The toolkit and everything the dialogs draw with take tens of megabytes
// and milliseconds to map; a start-up without a dialog needs none of it. So
// the start-up dialog and the error box live in a module of their own,
// loaded only when one of them is to be shown (app/DialogLoader.cpp).
struct DialogEntries {
    bool (*runOptionsDialog)(bool& dontAskAgain, PlayChoice& online);
    void (*showErrorMessage)(const char* text);
};

// The module's file and the one name it exports.
constexpr const char* DialogModuleFile = "blastpit-dialogs.so";
constexpr const char* DialogEntriesName = "blastpit_dialog_entries";
