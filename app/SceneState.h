/*
 * Numbers the five scenes and declares the program-wide value of that type.
 */
#pragma once
#include <cstdint>

enum class SceneState : int32_t {
    Title = 0,
    Intro = 1,
    Ready = 2,
    Play = 3,
    Result = 4,
};

extern SceneState sceneState;
