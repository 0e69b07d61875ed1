#pragma once
#include <array>
#include <cstdint>

// The timings and numbers of the rules, in one place: the rules play by
// them and the computer players foresee by them, so a change here changes
// both. Times are milliseconds of the tick, speeds pixels per frame.
namespace timing {

// A bomb's fuse, and its blast: full, dying down, last flicker, then smoke
// that no longer burns until the blast ends.
constexpr int32_t FuseMs = 3000;
constexpr std::array<int32_t, 3> BlastRowEnds = {500, 600, 650};
constexpr int32_t BlastMs = 675;

// A mine shows three pictures while it is laid and is armed after the last.
constexpr std::array<int32_t, 3> MineLayingEnds = {700, 1400, 2100};
constexpr int32_t MineArmMs = MineLayingEnds.back();

// A soft block crumbles, and an item burns, through four pictures.
constexpr std::array<int32_t, 4> BlockCrumbleEnds = {200, 400, 600, 800};
constexpr std::array<int32_t, 4> ItemBurnEnds = {200, 400, 600, 800};

// A kicked bomb slides this fast; a kick takes a push of more than this many frames.
constexpr double SlideSpeed = 1.8;
constexpr int32_t KickPushFrames = 30;

// Walking: a player's first speed, each speed item's step, the slowest and
// the fastest he can get; in a ghost's cell he crawls.
constexpr double StartSpeed = 0.9;
constexpr double SpeedStep = 0.3;
constexpr double SlowestSpeed = 0.3;
// Under half a cell a frame: a faster walker, pulled onto a line as he
// turns, could round into the cell beyond and stand in a pillar.
constexpr double FastestSpeed = 6.9;
constexpr double SlowedSpeed = 0.1;
constexpr double GhostSpeed = 0.6;

// A caught player falls through three pictures, then he is out; a player
// blinks, invincible, through four stages after the start or a spent shield.
constexpr std::array<int32_t, 3> DeathEnds = {1000, 2000, 3000};
constexpr std::array<int32_t, 4> InvincibleEnds = {1000, 2000, 3000, 4000};
constexpr int32_t WinPoseMs = 1500;

// The hurry, by the clock's seconds: it starts at 0:45, its second phase at
// 0:30, its last at 0:20, and it stops at 0:07.
struct ClockReading {
    int32_t minutes;
    int32_t tens;
    int32_t ones;
};
constexpr ClockReading HurryStarts{0, 4, 5};
constexpr ClockReading HurrySecondPhase{0, 3, 0};
constexpr ClockReading HurryLastPhase{0, 2, 0};
constexpr ClockReading HurryStops{0, 0, 7};

struct HurryPhase {
    int32_t intervalMs;
    int32_t blastRange;
    double fallSpeed;
};
// By phase - 1: the bombs come faster, and at the end reach across the field.
constexpr std::array<HurryPhase, 3> HurryPhases = {{
    {1500, 1, 1.7},
    {600, 1, 1.7},
    {150, 20, 5.0},
}};

}  // namespace timing
