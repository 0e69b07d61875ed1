#pragma once
#include <cstdint>

// Runs one frame of whichever scene is current, and starts each new game.
class GameFlow {
public:
    GameFlow();

    void runFrame();
    void newGame();
    void countMatch();

    int32_t matchOnes = 0;
    int32_t matchTens = 0;
};
