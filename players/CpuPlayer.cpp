#include "players/CpuPlayer.h"

#include "core/StateHash.h"

#include <algorithm>
#include <cmath>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "field/BombKind.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "players/CpuSight.h"
#include "players/CpuStyle.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

constexpr int32_t FullDeflection = 1000;
// At the end of his way he looks again soon, not standing about.
constexpr uint32_t GoalReachedLookMs = 30;
constexpr int32_t DefaultFrameMs = 17;
// A ghost sits on a player this long, then roams off.
constexpr int32_t HauntMs = 600;
constexpr int32_t RoamMinMs = 3000;
constexpr int32_t RoamMaxMs = 6000;

// A negative direction leaves the stick centred, so callers can pass on the -1 of towardLines or
// directionTo unchecked.
void push(JoypadState& pad, int32_t dir)
{
    if (dir < 0)
        return;
    const GridStep& s = gridSteps[static_cast<std::size_t>(dir)];
    pad.x = s.dc * FullDeflection;
    pad.y = s.dr * FullDeflection;
}

// Finds the step whose column and row change equals the difference exactly; cells with no single
// step between them give -1.
int32_t directionTo(int32_t from, int32_t to)
{
    const int32_t dc = CpuView::columnOf(to) - CpuView::columnOf(from);
    const int32_t dr = CpuView::rowOf(to) - CpuView::rowOf(from);
    for (std::size_t d = 0; d < gridSteps.size(); ++d)
        if (gridSteps[d].dc == dc && gridSteps[d].dr == dr)
            return static_cast<int32_t>(d);
    return -1;
}

// Back onto the cell's lines, so that the next turn is clean.
int32_t towardLines(const Player& p, int32_t cell)
{
    const double dx = cellLeft(CpuView::columnOf(cell)) - p.x;
    const double dy = standTop(CpuView::rowOf(cell)) - p.y;
    // The tolerance is at least one frame's step, or he would overshoot the line and jitter about
    // it. At speed 2.5 an offset of 2.4 counts as on the line; at speed 0.9 the limit is 1.0.
    const double near = std::max(p.speed, 1.0);
    if (std::abs(dx) > near)
        return dx < 0 ? 0 : 1;
    if (std::abs(dy) > near)
        return dy < 0 ? 2 : 3;
    return -1;
}

// The same, but never pressing against a bomb in the next cell: pushes
// against a bomb add up to a kick, even the short ones of settling on a line.
int32_t settleOnLines(const Player& p, int32_t cell, const CellGrid& grid)
{
    const int32_t dir = towardLines(p, cell);
    if (dir < 0 || !p.canKick)
        return dir;
    const GridStep& s = gridSteps[static_cast<std::size_t>(dir)];
    const int32_t c = CpuView::columnOf(cell) + s.dc;
    const int32_t r = CpuView::rowOf(cell) + s.dr;
    return insideGrid(c, r) && grid.codeAt(c, r) == CellCode::Bomb ? -1 : dir;
}

const Player* playerWithId(const PlayerRoster& roster, int32_t id)
{
    for (const Player& p : roster.players)
        if (p.id == id)
            return &p;
    return nullptr;
}

}  // namespace

CpuPlayer::CpuPlayer()
{
    plan_.path.reserve(CellCount);
    plan_.leaveAt.reserve(CellCount);
}

// Zero is no usable state for a multiplicative generator, so seeds 0 and 1 give the same sequence.
void CpuPlayer::seed(uint32_t value) { dice_.seed(value == 0 ? 1u : value); }

void CpuPlayer::resetForMatch()
{
    plan_.clear();
    planner_.forgetGoal();
    thinkPending_ = true;
    bombPressPending_ = false;
    detonatePressPending_ = false;
    snipeSeen_ = false;
    snipeSeenAt_ = 0;
    buttonsHeld_ = false;
    ghostDir_ = -1;
    ghostRoamDir_ = 0;
    roaming_ = false;
    hauntSince_ = 0;
    tickSeen_ = false;
    cell_ = -1;
    backCell_ = -1;
    backLook_ = 0;
    frameMs_.fill(0);
}

// Takes the longest of the recent frames, so one slow frame counts until the ring overwrites it.
// Frames of 16, 17 and 33 ms give 33, one of 400 ms gives 50, and an empty ring gives 17.
int32_t CpuPlayer::msPerFrame() const
{
    const int32_t longest = *std::max_element(frameMs_.begin(), frameMs_.end());
    return longest <= 0 ? DefaultFrameMs : std::clamp(longest, 8, 50);
}

void CpuPlayer::update(const CpuSight& sight, int32_t playerId, JoypadState& pad)
{
    const uint32_t now = Clock::tick();
    if (tickSeen_) {
        frameMs_[frameSlot_] = ticksBetween(lastTick_, now);
        frameSlot_ = (frameSlot_ + 1) % frameMs_.size();
    }
    lastTick_ = now;
    tickSeen_ = true;

    pad = JoypadState{};
    // A press counts once; the button goes up for a frame before the next.
    if (buttonsHeld_) {
        buttonsHeld_ = false;
        return;
    }
    const Player* me = playerWithId(sight.roster, playerId);
    if (me == nullptr)
        return;
    // A drop is weighed again where it is to be made, on the field as it is then.
    const int32_t cell = CpuView::cellAt(me->col, me->row);
    const bool atGoal = plan_.path.size() > 1 && plan_.path.back() == cell;
    const bool atDropCell = plan_.dropAtGoal && atGoal;
    // Come to rest at the end of his way he looks again at once, rather
    // than stand there until the next look.
    const bool settled = atGoal && me->inPlay && towardLines(*me, cell) < 0;
    if (thinkPending_ || atDropCell || settled || ticksBetween(nextThink_, now) >= 0)
        think(sight, playerId, now);
    if (me->inPlay)
        steerPlayer(sight, playerId, now, pad);
    else
        steerGhost(sight, playerId, pad);
}

void CpuPlayer::think(const CpuSight& sight, int32_t playerId, uint32_t now)
{
    thinkPending_ = false;
    const CpuStyle& style = CpuStyle::of(level_);
    std::uniform_int_distribution<int32_t> jitter(0, style.reactionJitterMs);
    nextThink_ = now + static_cast<uint32_t>(style.reactionMs + jitter(dice_));
    view_.capture(sight, playerId, msPerFrame());
    planTick_ = now;
    const Player* me = playerWithId(sight.roster, playerId);
    if (me == nullptr || !me->inPlay) {
        // A ghost has no bombs: it only haunts the nearest player still in.
        ghostDir_ = -1;
        const CpuView::Figure* ghost = nullptr;
        for (const CpuView::Figure& g : view_.ghosts)
            if (g.id == playerId && g.alive)
                ghost = &g;
        if (ghost == nullptr)
            return;
        const int32_t start = CpuView::cellAt(ghost->col, ghost->row);
        roaming_ = roaming_ && ticksBetween(ghostRoamUntil_, now) < 0;
        if (roaming_) {
            // Roaming: on in one direction, a new one where a pillar stands.
            const int32_t c = CpuView::columnOf(start) + gridSteps[static_cast<std::size_t>(ghostRoamDir_)].dc;
            const int32_t r = CpuView::rowOf(start) + gridSteps[static_cast<std::size_t>(ghostRoamDir_)].dr;
            if (c < 0 || c >= GridColumns || r < 0 || r >= GridRows ||
                view_.code(CpuView::cellAt(c, r)) == CellCode::Pillar)
                ghostRoamDir_ = std::uniform_int_distribution<int32_t>(0, 3)(dice_);
            ghostDir_ = ghostRoamDir_;
            return;
        }
        bool haunting = false;
        for (const CpuView::Figure& p : view_.players)
            haunting = haunting || (p.alive && CpuView::cellAt(p.col, p.row) == start);
        if (!haunting) {
            hauntSince_ = now;
        } else if (ticksBetween(hauntSince_, now) > HauntMs) {
            // Enough of one victim for now: drift off for a while.
            roaming_ = true;
            ghostRoamUntil_ = now + static_cast<uint32_t>(
                                        std::uniform_int_distribution<int32_t>(RoamMinMs, RoamMaxMs)(dice_));
            ghostRoamDir_ = std::uniform_int_distribution<int32_t>(0, 3)(dice_);
            ghostDir_ = ghostRoamDir_;
            return;
        }
        std::array<int16_t, CellCount> firstDir;
        firstDir.fill(-1);
        // Each cell joins the queue once at most.
        std::array<int32_t, CellCount> open;
        std::size_t head = 0;
        std::size_t tail = 0;
        open[tail++] = start;
        firstDir[static_cast<std::size_t>(start)] = 4;
        while (head < tail) {
            const int32_t u = open[head++];
            for (const CpuView::Figure& p : view_.players)
                if (p.alive && CpuView::cellAt(p.col, p.row) == u) {
                    ghostDir_ = u == start ? -1 : firstDir[static_cast<std::size_t>(u)];
                    return;
                }
            for (std::size_t d = 0; d < gridSteps.size(); ++d) {
                const int32_t c = CpuView::columnOf(u) + gridSteps[d].dc;
                const int32_t r = CpuView::rowOf(u) + gridSteps[d].dr;
                if (c < 0 || c >= GridColumns || r < 0 || r >= GridRows)
                    continue;
                const int32_t v = CpuView::cellAt(c, r);
                if (firstDir[static_cast<std::size_t>(v)] >= 0 || view_.code(v) == CellCode::Pillar)
                    continue;
                firstDir[static_cast<std::size_t>(v)] = static_cast<int16_t>(
                    u == start ? static_cast<int32_t>(d) : firstDir[static_cast<std::size_t>(u)]);
                open[tail++] = v;
            }
        }
        return;
    }
    CpuPlanner::Outlook outlook;
    outlook.style = &style;
    // Back where he came from only if the field has changed since.
    outlook.backCell = view_.look() == backLook_ ? backCell_ : -1;
    outlook.nowMs = now;
    outlook.salt = static_cast<uint32_t>(playerId);
    planner_.plan(view_, msPerFrame(), dice_, outlook, plan_);
    const int32_t here = CpuView::cellAt(me->col, me->row);
    considerDetonating(here, plan_.path.size() > 1 ? plan_.path[1] : here, now);
}

void CpuPlayer::noteStep(int32_t cell)
{
    if (cell == cell_)
        return;
    backCell_ = cell_;
    backLook_ = view_.look();
    cell_ = cell;
}

void CpuPlayer::considerDetonating(int32_t here, int32_t next, uint32_t now)
{
    const CpuStyle& style = CpuStyle::of(level_);
    const bool chains = style.chains == CpuStyle::Chains::Seek;
    for (std::size_t i = 0; i < view_.bombs.size(); ++i) {
        const CpuView::SeenBomb& b = view_.bombs[i];
        if (b.kind != BombKind::Remote || b.owner != view_.selfId || b.blasting)
            continue;
        // Only the oldest of his remote bombs answers the button. The strong
        // count what its chain takes along too.
        const int32_t hits = chains ? planner_.chainHits(view_, i) : CpuPlanner::detonationHits(view_, i);
        const bool snipe = style.snipes && hits >= 3;
        const bool worth = snipe || b.ageMs > CpuPlanner::RemoteLyingMs;
        if (!worth || !planner_.detonationSpares(view_, i, here, next)) {
            snipeSeen_ = false;
            return;
        }
        if (!snipe) {
            detonatePressPending_ = true;
            return;
        }
        if (!snipeSeen_) {
            snipeSeen_ = true;
            snipeSeenAt_ = now;
        }
        if (ticksBetween(snipeSeenAt_, now) >= style.triggerMs)
            detonatePressPending_ = true;
        return;
    }
}

void CpuPlayer::steerPlayer(const CpuSight& sight, int32_t playerId, uint32_t now, JoypadState& pad)
{
    const Player* me = playerWithId(sight.roster, playerId);
    if (me == nullptr || me->dying || me->isWinner)
        return;
    if (detonatePressPending_) {
        detonatePressPending_ = false;
        pad.buttons[1] = KeyDown;
        buttonsHeld_ = true;
    }
    if (plan_.aim == CpuPlanner::Aim::Kick) {
        push(pad, plan_.pushDir);
        return;
    }
    const int32_t here = CpuView::cellAt(me->col, me->row);
    noteStep(here);
    const auto found = std::find(plan_.path.begin(), plan_.path.end(), here);
    if (found == plan_.path.end()) {
        // Pushed off the way (a kick, a slip past a corner): look again.
        thinkPending_ = true;
        push(pad, settleOnLines(*me, here, sight.arena.grid));
        return;
    }
    const std::size_t i = static_cast<std::size_t>(found - plan_.path.begin());
    if (i + 1 == plan_.path.size()) {
        if (plan_.dropAtGoal && plan_.path.size() == 1 &&
            sight.arena.grid.codeAt(me->col, me->row) == CellCode::Empty) {
            // Stand still for the press, so the bomb lands in the cell that was weighed.
            plan_.dropAtGoal = false;
            pad.buttons[0] = KeyDown;
            buttonsHeld_ = true;
            thinkPending_ = true;
            return;
        }
        if (plan_.path.size() > 1 && ticksBetween(now, nextThink_) > static_cast<int32_t>(GoalReachedLookMs))
            nextThink_ = now + GoalReachedLookMs;
        push(pad, settleOnLines(*me, here, sight.arena.grid));
        return;
    }
    const int32_t next = plan_.path[i + 1];
    const bool waiting = i < plan_.leaveAt.size() && ticksBetween(planTick_, now) < plan_.leaveAt[i];
    // Never into a cell that is burning right now, whatever the plan said;
    // and a bomb laid in the way since is looked at again, not kicked off
    // unawares.
    const CellCode ahead = sight.arena.grid.codeAt(CpuView::columnOf(next), CpuView::rowOf(next));
    if (ahead == CellCode::Bomb && !waiting) {
        thinkPending_ = true;
        push(pad, settleOnLines(*me, here, sight.arena.grid));
        return;
    }
    if (waiting || isBlast(ahead)) {
        push(pad, settleOnLines(*me, here, sight.arena.grid));
        return;
    }
    push(pad, directionTo(here, next));
}

void CpuPlayer::steerGhost(const CpuSight& sight, int32_t playerId, JoypadState& pad)
{
    for (const Ghost& g : sight.roster.ghosts) {
        if (g.id != playerId || g.dying)
            continue;
        if (ghostDir_ >= 0)
            push(pad, ghostDir_);
        else
            push(pad, towardLines(g, CpuView::cellAt(g.col, g.row)));
        return;
    }
}

void CpuPlayer::hashInto(StateHash& h) const
{
    // The next number the dice would give stands for their state.
    std::minstd_rand dice = dice_;
    h.add(static_cast<uint32_t>(dice()));
    h.add(level_, cell_, backCell_, backLook_);
    h.add(plan_.aim, plan_.path, plan_.leaveAt, plan_.dropAtGoal, plan_.pushDir);
    h.add(planner_.lastGoal(), planner_.lastAim(), planner_.remoteRange());
    h.add(planTick_, nextThink_, thinkPending_, bombPressPending_, detonatePressPending_, snipeSeen_, snipeSeenAt_,
          buttonsHeld_, ghostDir_, ghostRoamDir_, roaming_, ghostRoamUntil_, hauntSince_, lastTick_, tickSeen_,
          frameMs_, frameSlot_);
}
