/*
 * Turns each slot's device into walk commands and button states, then acts on the buttons.
 * updateMatchInput goes through the slots in order. Pads and computer players both fill a
 * JoypadState, while the remaining slots share out the two key sets. The walk goes to the player,
 * or to the ghost with his id once he is out of play. A slot's buttons are acted on before the
 * next slot is read, so an earlier slot's detonation is already on the field for the later ones.
 */
#include "players/MatchControls.h"

#include <cstddef>

#include "arena/Arena.h"
#include "core/CellCode.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "platform/InputState.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "players/CpuPlayer.h"
#include "players/CpuSight.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

constexpr int32_t FullDeflection = 1000;

struct WalkCommands {
    // Filled by position in fromPad and fromKeys, so the order of these four must not change.
    bool left, right, up, down;
};

// Only a stick at the very end of its travel walks.
WalkCommands fromPad(const JoypadState& pad)
{
    // A stick at 999 stands still, at 1000 it walks. Negative y is up.
    return {pad.x <= -FullDeflection, pad.x >= FullDeflection, pad.y <= -FullDeflection, pad.y >= FullDeflection};
}

WalkCommands fromKeys(const uint8_t (&keys)[256], const KeySet& set)
{
    return {isDown(keys[set.left]), isDown(keys[set.right]), isDown(keys[set.up]), isDown(keys[set.down])};
}

void setWalk(Player& p, const WalkCommands& w) { p.steer(w.left, w.right, w.up, w.down); }

// Key sets are numbered from 1, so set 1 is keys[0].
bool validSet(int set) { return set == 1 || set == 2; }

// A person's pad that holds the computer's button: the computer plays for him.
bool handedToComputer(InputSystem& devices, int k, const Seating& seating)
{
    // Read into a pad of its own, so the slot's stored state is untouched. The button is looked at
    // anew each frame: once it is let go, the person has his slot back. A pad that cannot be read
    // hands nothing over.
    JoypadState pad;
    return k < seating.joypadCount && devices.readJoypad(k, pad) && isDown(pad.buttons[ComputerButton]);
}

// One frame's controls, with what they act on.
struct Controls {
    InputState& in;
    const std::array<KeySet, 2>& keys;
    PlayerRoster& roster;
    std::array<CpuPlayer, 4>& cpuPlayers;
    Arena& arena;
    FieldObjects& bombs;

    Player* slotPlayer(int k) const
    {
        if (k < 0 || static_cast<std::size_t>(k) >= roster.players.size())
            return nullptr;
        return &roster.players[static_cast<std::size_t>(k)];
    }

    Ghost* ghostAt(int g) const
    {
        if (g < 0 || static_cast<std::size_t>(g) >= roster.ghosts.size())
            return nullptr;
        return &roster.ghosts[static_cast<std::size_t>(g)];
    }

    // A computer player answers for his slot as a joypad would, every frame.
    bool steerByComputer(int k, int32_t id, JoypadState& pad) const
    {
        // k indexes the four computer players unchecked, so the caller must keep it from 0 to 3.
        // The result is always true, which lets this stand in for readJoypad in the same
        // condition.
        cpuPlayers[static_cast<std::size_t>(k)].update(CpuSight{arena, bombs, roster}, id, pad);
        return true;
    }

    void mapJoypadToPlayer(int k) const
    {
        Player* player = slotPlayer(k);
        if (player == nullptr || k >= 4)
            return;
        const JoypadState& pad = in.joyState[k];
        setWalk(*player, fromPad(pad));
        in.buttonA[k].down = isDown(pad.buttons[0]);
        in.buttonB[k].down = isDown(pad.buttons[1]);
    }

    void mapKeySetToPlayer(int set, int k) const
    {
        Player* player = slotPlayer(k);
        if (player == nullptr || k >= 4 || !validSet(set))
            return;
        const KeySet& own = keys[static_cast<std::size_t>(set - 1)];
        setWalk(*player, fromKeys(in.keyState, own));
        in.buttonA[k].down = isDown(in.keyState[own.bomb]);
        in.buttonB[k].down = isDown(in.keyState[own.detonate]);
    }

    void mapJoypadToGhost(int g) const
    {
        Ghost* ghost = ghostAt(g);
        if (ghost == nullptr || g >= 4)
            return;
        // These pads are stored by ghost, not by slot. Only the walk is taken from them; a ghost
        // has no use of the buttons here.
        setWalk(*ghost, fromPad(in.recordJoyState[g]));
    }

    void mapKeySetToGhost(int set, int g) const
    {
        Ghost* ghost = ghostAt(g);
        if (ghost == nullptr || !validSet(set))
            return;
        setWalk(*ghost, fromKeys(in.keyState, keys[static_cast<std::size_t>(set - 1)]));
    }

    void detonateRemote(int k) const
    {
        const Player* player = slotPlayer(k);
        if (player == nullptr)
            return;
        for (Bomb& bomb : bombs.remoteBombs) {
            // One that has gone off already, even if another blast wrote over its centre, is no candidate.
            if (bomb.owner != player->id || bomb.phase != BombPhase::Ticking ||
                bomb.cellIs(arena.grid, 0, 0, CellCode::BlastCentre))
                continue;
            // One press sets off one bomb, the first in the list that qualifies. With three of his
            // ticking, it takes three presses.
            bomb.setOff(arena.grid);
            return;
        }
    }
};

}  // namespace

void updateMatchInput(InputSystem& devices, InputState& inputs, const Seating& seating,
                      const std::array<KeySet, 2>& keys, PlayerRoster& roster, std::array<CpuPlayer, 4>& cpuPlayers,
                      Arena& arena, FieldObjects& bombs)
{
    const Controls c{inputs, keys, roster, cpuPlayers, arena, bombs};
    inputs.menuLatchesPending = true;
    int keyboardSlot = 0;
    for (int k = 0; k < seating.totalPlayers && k < 4; ++k) {
        Player* player = c.slotPlayer(k);
        // Players fill the slots from the front, so the first empty slot ends the round.
        if (player == nullptr)
            break;

        const bool computer = seating.computerSlot(k) || handedToComputer(devices, k, seating);
        if (k < seating.joypadCount || computer) {
            if (player->inPlay) {
                if (computer ? c.steerByComputer(k, player->id, inputs.joyState[k])
                             : devices.readJoypad(k, inputs.joyState[k]))
                    c.mapJoypadToPlayer(k);
            } else {
                // A ghost's place in the list need not be his player's slot: the player of slot 2
                // can be ghost 0. The id ties them together.
                for (int g = 0; g < static_cast<int>(roster.ghosts.size()) && g < 4; ++g)
                    if (roster.ghosts[static_cast<std::size_t>(g)].id == player->id &&
                        (computer ? c.steerByComputer(k, player->id, inputs.recordJoyState[g])
                                  : devices.readJoypad(k, inputs.recordJoyState[g])))
                        c.mapJoypadToGhost(g);
            }
        } else {
            // Counts only slots with neither pad nor computer. With one pad and three persons at
            // keys, slot 1 gets set 1, slot 2 gets set 2 and slot 3 none. A player who is out
            // still counts, so the one after him keeps his keys.
            keyboardSlot += 1;
            // There are only two key sets; a slot beyond them has no keys.
            if (validSet(keyboardSlot) && devices.readKeyboard(inputs.keyState)) {
                if (player->inPlay) {
                    c.mapKeySetToPlayer(keyboardSlot, k);
                } else {
                    for (int g = 0; g < static_cast<int>(roster.ghosts.size()); ++g)
                        if (roster.ghosts[static_cast<std::size_t>(g)].id == player->id)
                            c.mapKeySetToGhost(keyboardSlot, g);
                }
            }
        }

        // Comes after the mapping, which has just written the down states. requestBomb sees the
        // field as const and lays nothing itself; dropping is a step of Player::update.
        if (inputs.buttonA[k].pressedNow())
            player->requestBomb(bombs, arena.grid);
        if (inputs.buttonB[k].pressedNow())
            c.detonateRemote(k);
    }
}
