#pragma once

// What the command line asks of the start-up.
struct LaunchOptions {
    // Take the options dialog's defaults for the players without showing it.
    bool skipDialog = false;
    bool windowedMode = false;
};
