#pragma once
#include <string>

// What the command line asks of the start-up.
struct LaunchOptions {
    // Take the options dialog's defaults for the players without showing it.
    bool skipDialog = false;
    bool windowedMode = false;
    // Computer players in the free slots (0..3); the dialog starts with them chosen.
    int computerPlayers = 0;
    // A replay to play back in a window, or with `verifyReplay` to check headless.
    std::string replayFile;
    bool verifyReplay = false;
};
