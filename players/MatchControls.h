#pragma once
#include <array>

#include "core/Seating.h"
#include "platform/KeyCodes.h"
#include "players/CpuPlayer.h"

class Arena;
class FieldObjects;
class InputSystem;
class PlayerRoster;
struct InputState;

// Turns the joypads and keys into the players' commands during play: the
// walk, the bomb on the first button and the remote trigger on the second.
// A ghost walks by his player's joypad or keys; a computer player's slot by
// the pad it pushes.
void updateMatchInput(InputSystem& devices, InputState& inputs, const Seating& seating,
                      const std::array<KeySet, 2>& keys, PlayerRoster& roster, std::array<CpuPlayer, 4>& cpuPlayers,
                      Arena& arena, FieldObjects& bombs);
