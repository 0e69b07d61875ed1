#include "app/StartChoices.h"

#include <algorithm>

#include "app/OptionsDialog.h"
#include "app/Settings.h"
#include "core/GameOptions.h"
#include "core/ProgramValues.h"

// Kept out of the dialog's own file: a start-up that shows no dialog never
// loads the toolkit.

namespace {

// Online, the people are those at this machine and, for a host, the
// computer players fill the slots that nobody joins.
void playAt(const PlayChoice& online, LaunchOptions& launch)
{
    launch.online = online.play;
    if (online.play == LaunchOptions::Online::Local)
        return;
    launch.port = online.hostPort;
    launch.joinAddress = online.joinAddress;
    launch.onlinePlayers = std::clamp(joypadCount + keyboardPlayers, 1, NetPacket::MaxSlots);
    launch.computerPlayers = computerPlayers;
}

}  // namespace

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

void chooseStartOptions(LaunchOptions& launch, Settings& settings)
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
    PlayChoice online{settings.play(), settings.hostPort(), settings.joinAddress()};
    // Hosting or joining from the command line is for this run only.
    const bool playChosen = launch.online == LaunchOptions::Online::Local;
    const bool ask = launch.showDialog || (!launch.skipDialog && !dontAskAgain);
    if (!ask) {
        takeDefaultOptions(windowedMode);
        if (playChosen)
            playAt(online, launch);
        return;
    }
    const bool shown = runOptionsDialog(dontAskAgain, online);
    if (!startConfirmed)
        return;
    playAt(online, launch);
    if (!shown)
        return;
    settings.setPlayers(keyboardPlayers, computerPlayers);
    GameOptions options = settings.options();
    options.fullScreen = !windowedMode;
    settings.setOptions(options);
    settings.setDontAskAgain(dontAskAgain);
    settings.setPlay(online.play, online.hostPort, online.joinAddress);
    settings.save();
}

void takeDefaultOptions(bool windowed)
{
    StartOptions options = currentOptions();
    options.windowedMode = windowed;
    OptionsRules(joypadCount).confirmChoices(options);
    storeOptions(options);
}
