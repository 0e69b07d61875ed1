/*
 * The values index the idle picture table, so they run unbroken from 0.
 */
#pragma once
#include <cstdint>

enum class ItemType : int32_t {
    ExtraBomb = 0,
    SpeedUp = 1,
    FireUp = 2,
    PiercingBomb = 3,
    RemoteBomb = 4,
    Mine = 5,
    Shield = 6,
    SpeedDown = 7,
    Kick = 8,
    Surprise = 9,
};
