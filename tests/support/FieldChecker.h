#pragma once
#include <string>

// The rules of the field that hold after every frame, whatever the players
// do. Shared by the soak test and the long soak program, so it reports in
// plain text and knows nothing of any test framework.
class FieldChecker {
public:
    // Call after each frame; returns the first broken rule, or an empty text.
    std::string afterFrame();

private:
    std::string checkCells() const;
    std::string checkBombs() const;
    std::string checkBlocks() const;
    std::string checkPlayers() const;
    std::string checkOutcome();

    // At the end of the last frame, which the arena's clock step saw.
    int playersInBefore_ = 0;
    // The match's outcome once decided (winner's index or no winner), else -1.
    int decided_ = -1;
};
