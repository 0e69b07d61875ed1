/*
 * Gives each slot one source of commands per frame: the computer, a joypad or one of the two key
 * sets. Walk commands are written straight into the player, or into his ghost once he is out of
 * play. Buttons go through the input system's latches, which are asked after the mapping, so a
 * press can act in the frame that reads it. A bomb press only leaves a request, which
 * Player::dropBomb carries out later.
 */
#include "players/MatchControls.h"

#include <cstddef>

#include "core/CellCode.h"
#include "core/ProgramValues.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "players/CpuPlayer.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

constexpr int32_t FullDeflection = 1000;

struct WalkCommands {
    bool left, right, up, down;
};

// Only a stick at the very end of its travel walks.
WalkCommands fromPad(const JoypadState& pad)
{
    // An x of -1000 walks left, while -999 does nothing; positive y is down.
    return {pad.x <= -FullDeflection, pad.x >= FullDeflection, pad.y <= -FullDeflection, pad.y >= FullDeflection};
}

WalkCommands fromKeys(const uint8_t (&keys)[256], const KeySet& set)
{
    return {isDown(keys[set.left]), isDown(keys[set.right]), isDown(keys[set.up]), isDown(keys[set.down])};
}

// All four flags are overwritten, so a released direction stops. If several are set, Player::walk
// takes the first of left, right, up and down.
void setWalk(Player& p, const WalkCommands& w)
{
    p.moveLeft = w.left;
    p.moveRight = w.right;
    p.moveUp = w.up;
    p.moveDown = w.down;
}

bool validSet(int set) { return set == 1 || set == 2; }

Player* slotPlayer(int k)
{
    if (k < 0 || static_cast<std::size_t>(k) >= playerRoster.players.size())
        return nullptr;
    return &playerRoster.players[static_cast<std::size_t>(k)];
}

// The index is the ghost's place in the list, neither his player's slot nor his id.
Ghost* ghostAt(int g)
{
    if (g < 0 || static_cast<std::size_t>(g) >= playerRoster.ghosts.size())
        return nullptr;
    return &playerRoster.ghosts[static_cast<std::size_t>(g)];
}

// A computer player answers for his slot as a joypad would, every frame.
bool steerByComputer(int k, int32_t id, JoypadState& pad)
{
    // Writes into the pad it is given, which the caller then maps like a real one. The constant
    // true lets it stand where a joypad read reports success.
    cpuPlayers[static_cast<std::size_t>(k)].update(id, pad);
    return true;
}

void mapJoypadToPlayer(InputSystem& input, int k)
{
    Player* player = slotPlayer(k);
    if (player == nullptr || k >= 4)
        return;
    const JoypadState& pad = input.joyState[k];
    setWalk(*player, fromPad(pad));
    input.buttonA[k].down = isDown(pad.buttons[0]);
    input.buttonB[k].down = isDown(pad.buttons[1]);
}

void mapKeySetToPlayer(InputSystem& input, int set, int k)
{
    Player* player = slotPlayer(k);
    if (player == nullptr || k >= 4 || !validSet(set))
        return;
    const KeySet& keys = keySets[set - 1];
    setWalk(*player, fromKeys(input.keyState, keys));
    input.buttonA[k].down = isDown(input.keyState[keys.bomb]);
    input.buttonB[k].down = isDown(input.keyState[keys.detonate]);
}

// Pads for ghosts are stored by ghost index, not by slot. The buttons are left alone, as a ghost
// only walks.
void mapJoypadToGhost(const InputSystem& input, int g)
{
    Ghost* ghost = ghostAt(g);
    if (ghost == nullptr || g >= 4)
        return;
    setWalk(*ghost, fromPad(input.recordJoyState[g]));
}

void mapKeySetToGhost(const InputSystem& input, int set, int g)
{
    Ghost* ghost = ghostAt(g);
    if (ghost == nullptr || !validSet(set))
        return;
    setWalk(*ghost, fromKeys(input.keyState, keySets[set - 1]));
}

// Each call sets off at most one bomb, the first in the list that qualifies, so two remote bombs
// take two presses.
void detonateRemote(int k)
{
    const Player* player = slotPlayer(k);
    if (player == nullptr)
        return;
    for (Bomb& bomb : fieldObjects.remoteBombs) {
        // One that has gone off already, even if another blast wrote over its centre, is no candidate.
        if (bomb.owner != player->id || bomb.phase != BombPhase::Ticking || bomb.cellIs(0, 0, CellCode::BlastCentre))
            continue;
        bomb.setOff();
        return;
    }
}

}  // namespace

void updateMatchInput(InputSystem& input)
{
    input.menuLatchesPending = true;
    // Counts only the slots with neither joypad nor computer. With one joypad and four human
    // players, slot 0 has the pad, slots 1 and 2 get key sets 1 and 2, and slot 3 gets none.
    int keyboardSlot = 0;
    for (int k = 0; k < totalPlayers && k < 4; ++k) {
        Player* player = slotPlayer(k);
        if (player == nullptr)
            break;

        const bool computer = computerSlot(k);
        if (k < joypadCount || computer) {
            if (player->inPlay) {
                // When the read fails nothing is mapped, and the walk flags keep their last
                // values.
                if (computer ? steerByComputer(k, player->id, input.joyState[k]) : input.readJoypad(k))
                    mapJoypadToPlayer(input, k);
            } else {
                // The id is compared first, so a pad is read or a computer player updated only for
                // this player's own ghost.
                for (int g = 0; g < static_cast<int>(playerRoster.ghosts.size()) && g < 4; ++g)
                    if (playerRoster.ghosts[static_cast<std::size_t>(g)].id == player->id &&
                        (computer ? steerByComputer(k, player->id, input.recordJoyState[g])
                                  : input.readJoypadForRecord(k, g)))
                        mapJoypadToGhost(input, g);
            }
        } else {
            keyboardSlot += 1;
            // There are only two key sets; a slot beyond them has no keys.
            if (validSet(keyboardSlot) && input.readKeyboard()) {
                if (player->inPlay) {
                    mapKeySetToPlayer(input, keyboardSlot, k);
                } else {
                    for (int g = 0; g < static_cast<int>(playerRoster.ghosts.size()); ++g)
                        if (playerRoster.ghosts[static_cast<std::size_t>(g)].id == player->id)
                            mapKeySetToGhost(input, keyboardSlot, g);
                }
            }
        }

        if (input.buttonA[k].pressedNow())
            player->requestBomb();
        if (input.buttonB[k].pressedNow())
            detonateRemote(k);
    }
}
