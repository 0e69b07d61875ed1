#include "players/PlayerRoster.h"

#include "app/ProgramValues.h"
#include "app/SceneState.h"
#include "platform/SoundBank.h"
#include "platform/SoundEffectId.h"
#include "players/Ghost.h"
#include "players/Player.h"

PlayerRoster::PlayerRoster()
{
    players.reserve(2);
    ghosts.reserve(2);
}

void PlayerRoster::resetForMatch()
{
    playersIn = 0;
    if (firstMatch) {
        for (int32_t id = 1; id <= totalPlayers; ++id) {
            players.push_back(Player(id));
            playersIn += 1;
        }
        firstMatch = false;
    } else {
        // The last match's win is counted only now, when the next one is set up.
        if (winnerIndex >= 0 && winnerIndex < totalPlayers && static_cast<std::size_t>(winnerIndex) < players.size())
            players[static_cast<std::size_t>(winnerIndex)].addWin();
        for (std::size_t i = 0; i < players.size() && static_cast<int32_t>(i) < totalPlayers; ++i) {
            players[i].resetForMatch();
            playersIn += 1;
        }
    }
    winnerIndex = -1;
    ghosts.clear();
    ghostPending.fill(false);
    for (int32_t i = 0; i < totalPlayers && i < static_cast<int32_t>(ghostPending.size()); ++i)
        ghostPending[static_cast<std::size_t>(i)] = true;
}

void PlayerRoster::addGhost(int32_t id, double x, double y) { ghosts.push_back(Ghost(id, x, y)); }

void PlayerRoster::update()
{
    for (std::size_t i = 0; i < players.size(); ++i) {
        Player& player = players[i];
        if (player.inPlay) {
            player.update();
        } else if (i < ghostPending.size() && ghostPending[i]) {
            // Whole pixels: the ghost starts on the pixel grid.
            addGhost(player.id, static_cast<double>(static_cast<int32_t>(player.x)),
                     static_cast<double>(static_cast<int32_t>(player.y)));
            soundBank.play(SoundEffect::GhostAppears);
            ghostPending[i] = false;
        }
    }

    for (std::size_t i = 0; i < ghosts.size();) {
        ghosts[i].update();
        if (!ghosts[i].inPlay)
            ghosts.erase(ghosts.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }

    // Decided once, by the last death or by the clock: a result shown never changes.
    if (winnerIndex != -1)
        return;
    // A caught player is out of the running; who is left is known when every fall has ended.
    for (const Player& player : players)
        if (player.inPlay && player.dying)
            return;
    if (playersIn == 1) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (!players[i].inPlay)
                continue;
            players[i].isWinner = true;
            winnerIndex = static_cast<int32_t>(i);
        }
    } else if (playersIn <= 0) {
        winnerIndex = NoWinner;
        sceneState = SceneState::Result;
    }
}
