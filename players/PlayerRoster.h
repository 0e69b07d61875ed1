#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "players/Ghost.h"
#include "players/Player.h"

// The players and ghosts of the match, and who has won it.
class PlayerRoster {
public:
    static constexpr int32_t NoWinner = 5;

    PlayerRoster();

    void resetForMatch();
    void update();
    void addGhost(int32_t id, double x, double y);

    std::vector<Player> players;
    std::vector<Ghost> ghosts;
    int32_t playersIn = 0;
    int32_t winnerIndex = 0;
    std::array<bool, 4> ghostPending{};
    bool firstMatch = true;
};

extern PlayerRoster playerRoster;
