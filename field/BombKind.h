/*
 * Names the kinds of bomb and the phases one passes through, in order.
 */
#pragma once
#include <cstdint>

enum class BombKind : int32_t {
    Normal = 0,
    Piercing = 1,
    Remote = 2,
    Mine = 3,
    Falling = 4,
};

enum class BombPhase : int32_t {
    Ticking = 1,
    Detonating = 2,
    Blasting = 3,
};
