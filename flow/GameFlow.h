#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Runs one frame of whichever scene is current, and starts each new game.
class GameFlow {
public:
    void runFrame();
    void newGame();
    void countMatch();

    int32_t matchOnes = 0;
    int32_t matchTens = 0;

    // When set, every step of a frame notes its name here, in call order.
    std::vector<std::string>* trace = nullptr;

private:
    void note(const char* step);
    void runFieldSequence(bool playing, bool resultShown);
};

extern GameFlow gameFlow;
