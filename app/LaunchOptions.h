#pragma once
#include <cstdint>
#include <string>

#include "platform/NetPacket.h"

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
    // A session online: hosted on a port, or joined at HOST[:PORT]; the
    // people at this machine (0: its joypads, or one key set without any).
    enum class Online { Local, Host, Join } online = Online::Local;
    uint16_t port = NetPacket::DefaultPort;
    bool portGiven = false;
    std::string joinAddress;
    int onlinePlayers = 0;
};
