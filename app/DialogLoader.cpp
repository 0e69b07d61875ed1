#include <cstdio>
#include <string>

#include "app/DialogEntries.h"
#include "app/MessageBox.h"
#include "app/OptionsDialog.h"
#include "core/ProgramValues.h"
#include "platform/LoadableModule.h"
#include "platform/StartupReport.h"

// The game's side of the dialogs: each call loads the module on first use
// and hands over to it. Without the module the game starts as it does with
// no display to show a dialog on.
namespace {

struct Loaded {
    const DialogEntries* entries = nullptr;
    std::string problem;
};

const Loaded& dialogs()
{
    static const Loaded loaded = [] {
        Loaded l;
        l.entries = static_cast<const DialogEntries*>(
            LoadableModule::find(DialogModuleFile, DialogEntriesName, l.problem));
        return l;
    }();
    return loaded;
}

}  // namespace

bool runOptionsDialog(bool& dontAskAgain, PlayChoice& online)
{
    if (const DialogEntries* entries = dialogs().entries)
        return entries->runOptionsDialog(dontAskAgain, online);
    reportProblem("dialog", dialogs().problem + ": starting with the remembered choices");
    takeDefaultOptions(windowedMode);
    return false;
}

void showErrorMessage(const char* text)
{
    if (const DialogEntries* entries = dialogs().entries) {
        entries->showErrorMessage(text);
        return;
    }
    std::fprintf(stderr, "error: %s\n", text != nullptr ? text : "");
}
