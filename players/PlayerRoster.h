#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/PlayerCells.h"
#include "players/Ghost.h"
#include "players/Player.h"

class Arena;
class FieldObjects;
class FrameSounds;
class Random;
class StateHash;

// The players and ghosts of the match, and who has won it.
class PlayerRoster {
public:
    static constexpr int32_t NoWinner = 5;
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    PlayerRoster();

    // The first match seats `totalPlayers`; each later one counts the last one's win.
    void resetForMatch(int32_t totalPlayers);
    // One frame of every player and ghost; they walk and act only while `playing`.
    void update(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds, bool playing);
    void addGhost(int32_t id, double x, double y);
    // The clock has run out: nobody wins, unless that is already decided.
    void endWithoutWinner();

    // Players still in the match, the caught ones until their fall ends.
    int32_t playersIn() const;
    // Where the players in play stand.
    PlayerCells cellsInPlay() const;
    // The outcome is decided and has been shown on the field long enough:
    // at once when nobody wins, after the winner's pose when somebody does.
    bool resultDue() const;

    // Who won: a player's index, NoWinner, or -1 while undecided. Only the
    // roster decides it.
    int32_t winner() const { return winnerIndex_; }
    // Puts the outcome where a saved match had it.
    void restoreOutcome(int32_t winnerIndex) { winnerIndex_ = winnerIndex; }

    std::vector<Player> players;
    std::vector<Ghost> ghosts;
    std::array<bool, 4> ghostPending{};
    bool firstMatch = true;

private:
    int32_t winnerIndex_ = 0;
};
