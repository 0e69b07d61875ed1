#include "app/StartChoices.h"

#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"

// Kept out of the dialog's own file: a start-up that shows no dialog never
// loads the toolkit.

StartOptions currentOptions()
{
    StartOptions options;
    options.keyboardPlayers = keyboardPlayers;
    options.computerPlayers = computerPlayers;
    options.totalPlayers = totalPlayers;
    options.windowedMode = windowedMode;
    options.startConfirmed = startConfirmed;
    return options;
}

void storeOptions(const StartOptions& options)
{
    keyboardPlayers = options.keyboardPlayers;
    computerPlayers = options.computerPlayers;
    totalPlayers = options.totalPlayers;
    windowedMode = options.windowedMode;
    startConfirmed = options.startConfirmed;
}

void chooseStartOptions(const LaunchOptions& launch, Settings& settings)
{
    keyboardPlayers = settings.keyboardPlayers();
    computerPlayers = settings.computerPlayers();
    // Computer players asked for: as few people as they allow.
    if (launch.computerPlayers != LaunchOptions::RememberedComputerPlayers) {
        computerPlayers = launch.computerPlayers;
        keyboardPlayers = 0;
    }
    windowedMode = launch.skipDialog ? launch.windowedMode : !settings.options().fullScreen;
    bool dontAskAgain = settings.dontAskAgain();
    const bool ask = launch.showDialog || (!launch.skipDialog && !dontAskAgain);
    if (!ask) {
        takeDefaultOptions(windowedMode);
        return;
    }
    if (!runOptionsDialog(dontAskAgain) || !startConfirmed)
        return;
    settings.setPlayers(keyboardPlayers, computerPlayers);
    GameOptions options = settings.options();
    options.fullScreen = !windowedMode;
    settings.setOptions(options);
    settings.setDontAskAgain(dontAskAgain);
    settings.save();
}

void takeDefaultOptions(bool windowed)
{
    StartOptions options = currentOptions();
    options.windowedMode = windowed;
    OptionsRules(joypadCount).confirmChoices(options);
    storeOptions(options);
}
