#pragma once
#include <array>

#include "core/Seating.h"

// Presentation alone: how far from where the match has him each player is
// drawn, by player id (1 to 4), while an online session eases out a
// correction of its match. The match never reads it; the session writes it
// for the one frame it shows, and it is zero at every other time.
struct PictureNudge {
    float dx = 0.0f;
    float dy = 0.0f;
};
using PictureNudges = std::array<PictureNudge, Seating::Slots + 1>;
extern PictureNudges pictureNudges;
