#pragma once
#include <array>
#include <cstdint>
#include <random>

#include "core/CpuLevel.h"
#include "platform/JoypadState.h"
#include "players/CpuPlanner.h"
#include "players/CpuView.h"

class StateHash;
struct CpuSight;

// A computer player in one slot: every frame of play it pushes the stick and
// the buttons of a joypad of its own, as a person at a pad would.
class CpuPlayer {
public:
    // With room for the longest way across the field in its plan.
    CpuPlayer();
    // Its own dice, apart from the game's, so that a seeded game without
    // computer players draws exactly what it always drew.
    void seed(uint32_t value);
    void resetForMatch();
    // How well it plays from now on.
    void setLevel(CpuLevel level) { level_ = level; }
    CpuLevel level() const { return level_; }
    // Reads the field, thinks when its reaction time has passed, and writes
    // what its pad shows in this frame.
    void update(const CpuSight& sight, int32_t playerId, JoypadState& pad);

    const CpuPlanner::Plan& plan() const { return plan_; }
    // Every field that plays a part in the match's future, for its digest:
    // the dice, the plan and its timing, not the scratch of thinking.
    void hashInto(StateHash& h) const;
    const CpuPlanner& planner() const { return planner_; }

private:
    void think(const CpuSight& sight, int32_t playerId, uint32_t now);
    void steerPlayer(const CpuSight& sight, int32_t playerId, uint32_t now, JoypadState& pad);
    void steerGhost(const CpuSight& sight, int32_t playerId, JoypadState& pad);
    void considerDetonating(int32_t here, int32_t next, uint32_t now);
    int32_t msPerFrame() const;
    // Notes the cell he leaves, and what the field looked like then.
    void noteStep(int32_t cell);

    std::minstd_rand dice_{1};
    CpuLevel level_ = CpuLevel::Normal;
    CpuView view_;
    CpuPlanner planner_;
    CpuPlanner::Plan plan_;
    uint32_t planTick_ = 0;
    // The cell he stands in, the one he left for it, and the field's look
    // when he left it: back there only for a new reason.
    int32_t cell_ = -1;
    int32_t backCell_ = -1;
    uint32_t backLook_ = 0;
    uint32_t nextThink_ = 0;
    bool thinkPending_ = true;
    bool bombPressPending_ = false;
    bool detonatePressPending_ = false;
    // Since when setting off his remote bomb would catch one of the others
    // and spare him.
    bool snipeSeen_ = false;
    uint32_t snipeSeenAt_ = 0;
    bool buttonsHeld_ = false;
    int32_t ghostDir_ = -1;
    int32_t ghostRoamDir_ = 0;
    bool roaming_ = false;
    uint32_t ghostRoamUntil_ = 0;
    uint32_t hauntSince_ = 0;
    uint32_t lastTick_ = 0;
    bool tickSeen_ = false;
    // The last frames' lengths; the longest of them paces the plans.
    std::array<int32_t, 8> frameMs_{};
    std::size_t frameSlot_ = 0;
};
