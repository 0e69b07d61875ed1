#pragma once
#include <string>

struct MatchState;

// The rules of the field that hold after every frame, whatever the players
// do. Shared by the soak test and the long soak program, so it reports in
// plain text and knows nothing of any test framework.
class FieldChecker {
public:
    // Call after each frame; returns the first broken rule, or an empty text.
    std::string afterFrame(const MatchState& m);

private:
    std::string checkCells(const MatchState& m) const;
    std::string checkBombs(const MatchState& m) const;
    std::string checkBlocks(const MatchState& m) const;
    std::string checkPlayers(const MatchState& m) const;
    std::string checkOutcome(const MatchState& m);

    // At the end of the last frame, which the arena's clock step saw.
    int playersInBefore_ = 0;
    // The match's outcome once decided (winner's index or no winner), else -1.
    int decided_ = -1;
};
