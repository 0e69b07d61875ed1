#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/CpuLevel.h"
#include "platform/NetPacket.h"

// What the command line asks of the start-up.
struct LaunchOptions {
    // No --cpu: the count the dialog was last answered with.
    static constexpr int RememberedComputerPlayers = -1;

    // Start with the remembered choices without showing the dialog, in the
    // screen mode that windowedMode says, for this run only.
    bool skipDialog = false;
    bool windowedMode = false;
    // Show the dialog also when the player said not to ask again.
    bool showDialog = false;
    // Computer players in the free slots (0..4) for this run; the dialog
    // starts with them chosen.
    int computerPlayers = RememberedComputerPlayers;
    // Their strength for this run; without it, the remembered one.
    std::optional<CpuLevel> cpuLevel;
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
    // The host's choice: the computer plays for whoever leaves; otherwise they stand still.
    bool computerForLeavers = false;
};
