#pragma once
#include <cstdint>
#include <string>
#include <vector>

class StateHash;

// Runs one frame of whichever scene is current, and starts each new game.
class GameFlow {
public:
    // False when the frame could not be drawn and so moved nothing on.
    bool runFrame();
    void newGame();
    void countMatch();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    int32_t matchOnes = 0;
    int32_t matchTens = 0;

    // When set, every step of a frame notes its name here, in call order.
    std::vector<std::string>* trace = nullptr;

private:
    void note(const char* step);
    void runFieldSequence(bool playing, bool resultShown);
};

// Part of the match's state.
extern GameFlow& gameFlow;
