#pragma once

class Arena;
class FieldObjects;
class PlayerRoster;

// What a computer player may look at: the field, its bombs and the players.
// It reads them and never changes them.
struct CpuSight {
    const Arena& arena;
    const FieldObjects& bombs;
    const PlayerRoster& roster;
};
