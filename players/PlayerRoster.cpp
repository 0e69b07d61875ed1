/*
 * Seats the players, runs them and their ghosts each frame, and decides the match once. A player
 * who has left play is replaced by one ghost, for as long as his ghostPending flag stands. The
 * outcome lives in winnerIndex_, where -1 means undecided; it starts at 0, so resetForMatch() has
 * to run before update() can decide anything. Players move first, then ghosts, and the outcome is
 * judged last, on the state both have left behind.
 */
#include "players/PlayerRoster.h"
#include "core/FrameSounds.h"

#include "core/StateHash.h"

#include "platform/SoundEffectId.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerSurroundings.h"

PlayerRoster::PlayerRoster()
{
    players.reserve(2);
    ghosts.reserve(2);
}

void PlayerRoster::resetForMatch(int32_t totalPlayers)
{
    // Ids start at 1 and indexes at 0, so player 1 sits at index 0. Later matches reset the seated
    // players in place and add no new ones.
    if (firstMatch) {
        for (int32_t id = 1; id <= totalPlayers; ++id) {
            players.push_back(Player(id));
        }
        firstMatch = false;
    } else {
        // The last match's win is counted only now, when the next one is set up.
        if (winnerIndex_ >= 0 && winnerIndex_ < totalPlayers && static_cast<std::size_t>(winnerIndex_) < players.size())
            players[static_cast<std::size_t>(winnerIndex_)].addWin();
        for (std::size_t i = 0; i < players.size() && static_cast<int32_t>(i) < totalPlayers; ++i) {
            players[i].resetForMatch();
        }
    }
    // Cleared only after the win above has been counted from it.
    winnerIndex_ = -1;
    ghosts.clear();
    ghostPending.fill(false);
    for (int32_t i = 0; i < totalPlayers && i < static_cast<int32_t>(ghostPending.size()); ++i)
        ghostPending[static_cast<std::size_t>(i)] = true;
}

void PlayerRoster::addGhost(int32_t id, double x, double y) { ghosts.push_back(Ghost(id, x, y)); }

void PlayerRoster::update(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds, bool playing)
{
    const PlayerSurroundings around{arena, bombs, ghosts, random, sounds};
    for (std::size_t i = 0; i < players.size(); ++i) {
        Player& player = players[i];
        // A player who leaves play during his update gets his ghost on the next frame, because
        // this test comes first. That ghost is then updated in the same frame it appears.
        if (player.inPlay) {
            player.update(around, playing);
        } else if (i < ghostPending.size() && ghostPending[i]) {
            // Whole pixels: the ghost starts on the pixel grid.
            addGhost(player.id, static_cast<double>(static_cast<int32_t>(player.x)),
                     static_cast<double>(static_cast<int32_t>(player.y)));
            sounds.effect(SoundEffect::GhostAppears);
            ghostPending[i] = false;
        }
    }

    // Once the winner's pose is over the field stands still.
    const bool ghostsWalk = playing && !resultDue();
    // Erasing moves the next ghost into place i, so i advances only when nothing was removed.
    for (std::size_t i = 0; i < ghosts.size();) {
        ghosts[i].update(around, ghostsWalk);
        if (!ghosts[i].inPlay)
            ghosts.erase(ghosts.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }

    // Decided once, by the last death or by the clock: a result shown never changes.
    if (winnerIndex_ != -1)
        return;
    // A caught player is out of the running; who is left is known when every fall has ended.
    for (const Player& player : players)
        if (player.inPlay && player.dying)
            return;
    // Reached only when nobody is still falling. If the last two are caught so that their falls
    // overlap, both are counted out and the match has no winner, whoever was caught first.
    const int32_t left = playersIn();
    if (left == 1) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (!players[i].inPlay)
                continue;
            players[i].winMatch();
            winnerIndex_ = static_cast<int32_t>(i);
        }
    } else if (left <= 0) {
        winnerIndex_ = NoWinner;
    }
}

void PlayerRoster::endWithoutWinner()
{
    // A win already decided outlasts the clock.
    if (winnerIndex_ == -1)
        winnerIndex_ = NoWinner;
}

int32_t PlayerRoster::playersIn() const
{
    int32_t in = 0;
    for (const Player& player : players)
        in += player.inPlay ? 1 : 0;
    return in;
}

PlayerCells PlayerRoster::cellsInPlay() const
{
    PlayerCells cells;
    for (const Player& player : players) {
        if (player.inPlay)
            cells.add(GridCell{player.col, player.row});
    }
    return cells;
}

bool PlayerRoster::resultDue() const
{
    // NoWinner is tested first because it is no index into players; the range check then also
    // turns the undecided -1 into false.
    if (winnerIndex_ == NoWinner)
        return true;
    return winnerIndex_ >= 0 && static_cast<std::size_t>(winnerIndex_) < players.size() &&
           players[static_cast<std::size_t>(winnerIndex_)].winPoseOver();
}

void PlayerRoster::hashInto(StateHash& h) const { h.add(players, ghosts, winnerIndex_, ghostPending, firstMatch); }
