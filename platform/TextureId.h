/*
 * Numbers the pictures 0 to 19 without gaps; TextureCount is one past the last and must grow with
 * them.
 */
#pragma once
#include <cstdint>

enum class TextureId : int32_t {
    Title = 0,
    Stage1 = 1,
    Stage2 = 2,
    Stage3 = 3,
    Stage4 = 4,
    Stage5 = 5,
    Item = 6,
    Icon = 7,
    Win = 8,
    Conti = 9,
    Eye = 10,
    EyeNum = 11,
    Ready = 12,
    Hurry = 13,
    Man = 14,
    Dan = 15,
    Font = 16,
    Menu = 17,
    Options = 18,
    Champion = 19,
};

constexpr int TextureCount = 20;
