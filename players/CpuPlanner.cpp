#include "players/CpuPlanner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "arena/ItemType.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "core/Timings.h"

namespace {

constexpr int32_t Never = CpuView::Never;
constexpr int32_t BlastMs = timing::BlastMs;
constexpr int32_t MineArmMs = timing::MineArmMs;
// Someone near an armed mine may step on it at any moment.
constexpr int32_t MineWatchCells = 1;
constexpr int32_t MineThreatMs = 1500;
// A mine must not shut its layer into a pocket.
constexpr int32_t RoomAfterMine = 6;
// Standing in a ghost's cell slows a walker to a crawl.
constexpr double GhostSlowdown = 5.0;
// A ghost this near a cell may be in it by the time he walks there.
constexpr int32_t GhostReachCells = 1;
constexpr int16_t NoCell = -1;
constexpr int32_t StickToGoalMs = 300;
// The pushes a kick takes: one more than the rule's count.
constexpr int32_t KickPushFrames = timing::KickPushFrames + 1;
constexpr int32_t KickSpareMs = 400;
constexpr int32_t KickReachCells = 8;
constexpr int32_t GhostKeepAway = 2;
constexpr int32_t GhostNoDrop = 4;
// A ghost goes after the nearest player: for him, much further off, as it
// may sit on him and slow him to a crawl before he is out of his blast.
constexpr int32_t GhostNoDropHunted = 9;
constexpr double StickToGoal = 1.3;
// Back into the cell just left only for a clearly better reason.
constexpr double TurnBackPenalty = 0.4;
constexpr double TurnBackCost = 2.0;
// A shield takes one blast and then blinks this long: blasts met before it
// runs out cannot hurt, reckoned from now as the worst case.
constexpr int32_t ShieldTrustMs = timing::InvincibleEnds.back() - 1000;
// A drop must leave this many ways to hide (told apart by their first
// step), reached this long before the fuse runs out.
constexpr int32_t SafeCellsAfterDrop = 1;
constexpr int32_t SafeCellsNearOthers = 2;
constexpr int32_t ShutInReach = 5;
constexpr int32_t EscapeSpareMs = 600;
// A way out that passes this near another player is one he may shut with a
// bomb of his own before it is walked: worth this much less time.
constexpr int32_t PastOthersCells = 1;
constexpr int32_t PastOthersMs = 500;
// How soon another sets off his remote bomb with a player in its lines.
constexpr int32_t OwnerAnswerMs = 300;
constexpr int32_t SharedRemoteBit = 63;
// Beside one of the others who lays remote bombs, in line with him: he may
// drop one and set it off before there is time to get away.
constexpr int32_t ExposedCells = 6;
// So near him in his lines that his drop leaves no time to get out.
constexpr int32_t HolderCloseCells = 2;
// How far a wanderer looks for somewhere to go.
constexpr int32_t WanderCells = 6;
// A mine in a passage pays with one of the others this near.
constexpr int32_t MineCorridorReach = 6;
// A shut-in player is worth this many of a plain hit.
constexpr double BoxInBonus = 2.0;
constexpr int32_t BoxInReach = 3;
// This near the one he hunts, standing his ground is the hunt; further off,
// with no way nearer, he walks about rather than wait.
constexpr int32_t HuntCloseCells = 2;
// Hunting, he stands only if no cell is clearly better, and prefers the
// cells from which a bomb of his would reach the one he hunts.
constexpr double StandCost = 1.0;
constexpr double InLineBonus = 1.0;
// How fast he reckons the others walk, not knowing their items.
constexpr double PreyStep = 1.2;
// An enemy worth this much against a block makes him kick bombs at the others.
constexpr double KeenOnOthers = 1.0;

std::size_t at(int32_t cell) { return static_cast<std::size_t>(cell); }

// Slack for lateness, used on both sides of a danger: at 17 ms a frame it is 2 * 17 + 60 = 94 ms.
int32_t margin(int32_t msPerFrame) { return 2 * msPerFrame + 60; }

// Walks each arm of a blast from its centre out to its range, up to the
// field's edge or a pillar; goesOn(cell, code) sees each other cell and says
// whether the arm runs on past it.
template <typename GoesOn>
void walkArms(const CpuView& view, int32_t col, int32_t row, int32_t range, GoesOn&& goesOn)
{
    // When goesOn says no, only that arm ends; the cell has still been seen. Pillars and the
    // centre are never passed to it.
    for (const GridStep& s : gridSteps) {
        for (int32_t i = 1; i <= range; ++i) {
            const int32_t c = col + s.dc * i;
            const int32_t r = row + s.dr * i;
            if (!insideGrid(c, r))
                break;
            const int32_t cell = CpuView::cellAt(c, r);
            const CellCode code = view.code(cell);
            if (code == CellCode::Pillar || !goesOn(cell, code))
                break;
        }
    }
}

// The cells a bomb's blast may cover, laid on the field as it stands. A
// crumbling block lets the blast on, as it may be gone by then, and so does
// an item, which anybody may take away before the bomb goes off.
template <typename Visit>
void forEachCovered(const CpuView& view, int32_t col, int32_t row, int32_t range, bool piercing, Visit&& visit)
{
    visit(CpuView::cellAt(col, row));
    walkArms(view, col, row, range, [&](int32_t cell, CellCode code) {
        // The block that stops the arm is itself left out of the covered cells.
        if (!piercing && code == CellCode::SoftBlock && !view.breaking[at(cell)])
            return false;
        visit(cell);
        return true;
    });
}

// For a bomb already going off: the arms are taken from the lengths in the view, one for each
// entry of gridSteps, not walked anew.
template <typename Visit>
void forEachBlasting(const CpuView::SeenBomb& b, Visit&& visit)
{
    visit(CpuView::cellAt(b.col, b.row));
    for (std::size_t arm = 0; arm < gridSteps.size(); ++arm)
        for (int32_t i = 1; i <= b.armLength[arm]; ++i) {
            const int32_t c = b.col + gridSteps[arm].dc * i;
            const int32_t r = b.row + gridSteps[arm].dr * i;
            if (insideGrid(c, r))
                visit(CpuView::cellAt(c, r));
        }
}

void widen(CpuPlanner::Danger& d, int32_t from, int32_t to) { d.add(from, to); }

// Items he steps around: one slows him, one hands him mines that shut his own ways.
bool unwanted(int8_t seen)
{
    // The view holds an item as its type plus one, so that 0 can mean none.
    return seen == static_cast<int8_t>(static_cast<int>(ItemType::SpeedDown) + 1) ||
           seen == static_cast<int8_t>(static_cast<int>(ItemType::Mine) + 1);
}

bool walkable(const CpuView& view, int32_t cell, bool takesMines = false, bool takesAny = false,
              bool takesRemote = true)
{
    const CellCode code = view.code(cell);
    if (code == CellCode::Empty || code == CellCode::Item || isBlast(code)) {
        const int8_t seen = view.item[at(cell)];
        if (!takesAny && !takesRemote && seen == static_cast<int8_t>(static_cast<int>(ItemType::RemoteBomb) + 1))
            return false;
        return takesAny || !unwanted(seen) ||
               (takesMines && seen == static_cast<int8_t>(static_cast<int>(ItemType::Mine) + 1));
    }
    return false;
}

// Another player who can still pull his trigger.
bool ownerCanSetOff(const CpuView& view, int32_t owner)
{
    if (owner == view.selfId)
        return false;
    const CpuView::Figure* p = view.player(owner);
    return p != nullptr && p->alive;
}

// A passage: open along one line, shut across it.
bool corridor(const CpuView& view, int32_t cell)
{
    bool open[4] = {};
    for (std::size_t d = 0; d < gridSteps.size(); ++d) {
        const int32_t c = CpuView::columnOf(cell) + gridSteps[d].dc;
        const int32_t r = CpuView::rowOf(cell) + gridSteps[d].dr;
        open[d] = insideGrid(c, r) && walkable(view, CpuView::cellAt(c, r));
    }
    // Left, right, up, down.
    return (open[0] && open[1] && !open[2] && !open[3]) || (open[2] && open[3] && !open[0] && !open[1]);
}

int32_t manhattan(int32_t a, int32_t b)
{
    return std::abs(CpuView::columnOf(a) - CpuView::columnOf(b)) + std::abs(CpuView::rowOf(a) - CpuView::rowOf(b));
}

// Whether the way to the goal, as the search found it, passes close by
// another player in play.
bool passesOthers(const CpuView& view, const CpuPlanner::Reach& r, int32_t goal, int32_t start)
{
    for (int32_t c = goal; c != NoCell && c != start; c = r.prev[at(c)])
        for (const CpuView::Figure& p : view.players)
            if (p.alive && p.id != view.selfId && manhattan(CpuView::cellAt(p.col, p.row), c) <= PastOthersCells)
                return true;
    return false;
}

bool ghostIn(const CpuView& view, int32_t cell)
{
    for (const CpuView::Figure& g : view.ghosts)
        if (g.alive && CpuView::cellAt(g.col, g.row) == cell)
            return true;
    return false;
}

// How far the nearest walking ghost is, in steps (it passes through all but pillars).
int32_t ghostDistance(const CpuView& view, int32_t cell)
{
    // With no ghost alive this stays Never, so he neither flees nor holds back a bomb.
    int32_t nearest = Never;
    for (const CpuView::Figure& g : view.ghosts)
        if (g.alive)
            nearest = std::min(nearest, manhattan(CpuView::cellAt(g.col, g.row), cell));
    return nearest;
}

// How far the nearest ghost is that goes after him, the nearest player to it.
int32_t huntingGhostDistance(const CpuView& view, int32_t cell)
{
    int32_t nearest = Never;
    for (const CpuView::Figure& g : view.ghosts) {
        if (!g.alive)
            continue;
        const int32_t from = CpuView::cellAt(g.col, g.row);
        const int32_t mine = manhattan(from, cell);
        bool hunted = true;
        for (const CpuView::Figure& p : view.players)
            hunted = hunted &&
                     (!p.alive || p.id == view.selfId || manhattan(from, CpuView::cellAt(p.col, p.row)) >= mine);
        if (hunted)
            nearest = std::min(nearest, mine);
    }
    return nearest;
}

// Pixel position of a cell's lines, as a player's sprite stands in it.
double lineX(int32_t cell) { return cellLeft(CpuView::columnOf(cell)); }
double lineY(int32_t cell) { return standTop(CpuView::rowOf(cell)); }

// Rounded up to whole frames: 16 pixels at 1.5 a frame take 11 frames, at 17 ms each 187 ms. The
// step must be above zero.
int32_t msFor(double px, double step, int32_t msPerFrame)
{
    return static_cast<int32_t>(std::ceil(px / step)) * msPerFrame;
}

// The worth of an item as a goal. Anything worth 0 is never walked to for its own sake.
double itemValue(int8_t seen, double speed)
{
    if (seen <= 0)
        return 0.0;
    switch (static_cast<ItemType>(seen - 1)) {
    case ItemType::ExtraBomb: return 3.0;
    // More speed counts in full only while he is slow.
    case ItemType::SpeedUp: return speed < 2.0 ? 3.0 : 0.5;
    case ItemType::FireUp: return 3.0;
    case ItemType::PiercingBomb: return 2.0;
    case ItemType::RemoteBomb: return 1.0;
    case ItemType::Mine: return 0.0;
    case ItemType::Shield: return 3.0;
    case ItemType::SpeedDown: return 0.0;
    case ItemType::Kick: return 2.0;
    case ItemType::Surprise: return 1.0;
    }
    return 0.0;
}

}  // namespace

CpuPlanner::Scratch::Scratch()
{
    // Room for what a field can hold: a bomb in every cell, each blast
    // covering a good many of the others, every cell queued from each side,
    // an item and a drop weighed in each cell.
    earliest.reserve(CellCount);
    latest.reserve(CellCount);
    nextAt.reserve(CellCount);
    covers.reserve(16 * CellCount);
    open.reserve(4 * CellCount + 1);
    candidates.reserve(2 * CellCount);
}

// Never when the cell has no span; a noStay mark alone does not show here.
int32_t CpuPlanner::Danger::earliest() const
{
    int32_t first = Never;
    for (int32_t i = 0; i < count; ++i)
        first = std::min(first, spans[at(i)].from);
    return first;
}

// Keeps the spans in a fixed array. Widening one may make it overlap another, which does no harm,
// as every query looks at all of them.
void CpuPlanner::Danger::add(int32_t from, int32_t to)
{
    // Spans that touch become one.
    for (int32_t i = 0; i < count; ++i) {
        Span& s = spans[at(i)];
        // Both ends belong to a span: 10..20 and 20..30 become 10..30, while 21..30 would stay
        // separate.
        if (from <= s.to && s.from <= to) {
            s.from = std::min(s.from, from);
            s.to = std::max(s.to, to);
            return;
        }
    }
    if (count < static_cast<int32_t>(spans.size())) {
        spans[at(count++)] = {from, to};
        return;
    }
    // Full: the new span joins the nearest one, which only widens the danger.
    Span* nearest = &spans[0];
    int32_t gap = Never;
    for (Span& s : spans) {
        // For spans that do not meet, the larger difference is the gap: against 100..200 a new
        // 260..300 gives max(-200, 60) = 60.
        const int32_t g = std::max(s.from - to, from - s.to);
        if (g < gap) {
            gap = g;
            nearest = &s;
        }
    }
    nearest->from = std::min(nearest->from, from);
    nearest->to = std::max(nearest->to, to);
}

bool CpuPlanner::Danger::overlaps(int32_t from, int32_t to) const
{
    for (int32_t i = 0; i < count; ++i)
        if (spans[at(i)].from <= to && from <= spans[at(i)].to)
            return true;
    return false;
}

// The earliest start, not before from, at which a stretch of the given length misses every span.
// With spans 100..200 and 250..400, from 50 and length 100, the start moves from 50 to 201 and on
// to 401.
int32_t CpuPlanner::Danger::firstClear(int32_t from, int32_t length) const
{
    int32_t start = from;
    // A span can move the start only once, because it lands past that span's end. So count rounds
    // that move it and a quiet one are enough, whatever order the spans lie in.
    for (int32_t round = 0; round <= count; ++round) {
        bool moved = false;
        for (int32_t i = 0; i < count; ++i) {
            const Span& s = spans[at(i)];
            if (s.from <= start + length && start <= s.to) {
                // Nothing comes after a danger without end.
                if (s.to >= Never)
                    return Never;
                start = s.to + 1;
                moved = true;
            }
        }
        if (!moved)
            return start;
    }
    return overlaps(start, start + length) ? Never : start;
}

bool CpuPlanner::Danger::overBy(int32_t time) const
{
    if (noStay || remoteLine)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (spans[at(i)].to >= time)
            return false;
    return true;
}

int32_t CpuPlanner::Eyes::rangeOf(const CpuView& view, const CpuView::SeenBomb& b) const
{
    if (misreadOneIn <= 0 || b.owner == view.selfId || b.blasting)
        return b.range;
    uint32_t h = 2166136261u;
    for (const uint32_t v : {static_cast<uint32_t>(CpuView::cellAt(b.col, b.row)), static_cast<uint32_t>(b.owner),
                             nowMs - static_cast<uint32_t>(b.ageMs), salt})
        h = (h ^ v) * 16777619u;
    return (h >> 8) % static_cast<uint32_t>(misreadOneIn) == 0 ? std::max(b.range - 1, 0) : b.range;
}

void CpuPlanner::assess(const CpuView& view, int32_t msPerFrame, DangerMap& out, Scratch& scratch)
{
    assess(view, msPerFrame, out, scratch, Eyes{});
}

void CpuPlanner::assess(const CpuView& view, int32_t msPerFrame, DangerMap& out, Scratch& scratch, const Eyes& eyes)
{
    out.fill(Danger{});
    const std::size_t n = view.bombs.size();
    std::vector<int32_t>& earliest = scratch.earliest;
    std::vector<int32_t>& latest = scratch.latest;
    earliest.assign(n, Never);
    latest.assign(n, Never);
    int32_t liveRemotes = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CpuView::SeenBomb& b = view.bombs[i];
        if (b.blasting)
            continue;
        const int32_t cell = CpuView::cellAt(b.col, b.row);
        if (!b.inAir && isBlast(view.code(cell))) {
            earliest[i] = latest[i] = 0;
            continue;
        }
        switch (b.kind) {
        case BombKind::Normal:
        case BombKind::Piercing:
        case BombKind::Falling: earliest[i] = latest[i] = b.fuseLeftMs; break;
        case BombKind::Remote: {
            // Another's that he can still set off reaches along all its lines,
            // and once it has lain a while it goes off for certain.
            const bool live = ownerCanSetOff(view, b.owner);
            const uint64_t bit = uint64_t{1} << std::min(liveRemotes, SharedRemoteBit);
            if (live) {
                earliest[i] = std::max(RemoteLyingMs - b.ageMs, 0);
                ++liveRemotes;
            }
            forEachCovered(view, b.col, b.row, eyes.rangeOf(view, b), false, [&](int32_t c) {
                if (live) {
                    out[at(c)].remoteLine = true;
                    out[at(c)].remoteBombs |= bit;
                } else {
                    out[at(c)].noStay = true;
                }
            });
            break;
        }
        case BombKind::Mine:
            if (b.armed) {
                for (const CpuView::Figure& p : view.players)
                    if (p.alive && p.id != view.selfId &&
                        manhattan(CpuView::cellAt(p.col, p.row), cell) <= MineWatchCells)
                        earliest[i] = 0, latest[i] = MineThreatMs;
            } else {
                // Whoever still stands on it when it arms sets it off.
                widen(out[at(cell)], std::max(MineArmMs - b.ageMs, 0), Never);
            }
            break;
        }
    }

    // Chains: a blast that covers a bomb sets it off no later than itself.
    // Who covers whom is found once, through the bombs lying in each cell.
    std::array<int32_t, CellCount> firstAt;
    firstAt.fill(-1);
    std::vector<int32_t>& nextAt = scratch.nextAt;
    nextAt.assign(n, -1);
    for (std::size_t j = 0; j < n; ++j) {
        const CpuView::SeenBomb& b = view.bombs[j];
        if (b.blasting)
            continue;
        const int32_t cell = CpuView::cellAt(b.col, b.row);
        nextAt[j] = firstAt[at(cell)];
        firstAt[at(cell)] = static_cast<int32_t>(j);
    }
    // A hurry bomb that lands in a blast goes off as it lands.
    const auto landsAt = [&](std::size_t j) { return std::max(view.bombs[j].fuseLeftMs - timing::FuseMs, 0); };
    for (const CpuView::SeenBomb& b : view.bombs) {
        if (!b.blasting)
            continue;
        forEachBlasting(b, [&](int32_t cell) {
            for (int32_t j = firstAt[at(cell)]; j >= 0; j = nextAt[at(j)])
                if (view.bombs[at(j)].inAir && landsAt(at(j)) <= b.blastLeftMs) {
                    earliest[at(j)] = std::min(earliest[at(j)], landsAt(at(j)));
                    latest[at(j)] = std::min(latest[at(j)], landsAt(at(j)));
                }
        });
    }
    std::vector<std::pair<int32_t, int32_t>>& covers = scratch.covers;
    covers.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const CpuView::SeenBomb& a = view.bombs[i];
        if (a.blasting)
            continue;
        // Misread or not, he sees truly what sets off his own bombs.
        const bool ofOthers = a.owner != view.selfId;
        const int32_t seenRange = eyes.rangeOf(view, a);
        const int32_t centre = CpuView::cellAt(a.col, a.row);
        forEachCovered(view, a.col, a.row, a.range, a.kind == BombKind::Piercing, [&](int32_t cell) {
            const bool seen = manhattan(cell, centre) <= seenRange && (eyes.othersChains || !ofOthers);
            for (int32_t j = firstAt[at(cell)]; j >= 0; j = nextAt[at(j)])
                if (at(j) != i && (seen || view.bombs[at(j)].owner == view.selfId))
                    covers.emplace_back(static_cast<int32_t>(i), j);
        });
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [ci, cj] : covers) {
            const std::size_t i = at(ci);
            const std::size_t j = at(cj);
            if (earliest[i] >= Never)
                continue;
            int32_t from = earliest[i];
            int32_t to = latest[i];
            if (view.bombs[j].inAir) {
                // Still falling: set off on landing if the blast still burns by then.
                const int32_t land = landsAt(j);
                if (to < Never && land > to + BlastMs)
                    continue;
                from = std::max(from, land);
                to = to >= Never ? Never : std::max(to, land);
            }
            if (from >= earliest[j] && to >= latest[j])
                continue;
            earliest[j] = std::min(earliest[j], from);
            latest[j] = std::min(latest[j], to);
            changed = true;
        }
    }

    const int32_t slack = margin(msPerFrame);
    for (std::size_t i = 0; i < n; ++i) {
        const CpuView::SeenBomb& b = view.bombs[i];
        if (b.blasting) {
            const int32_t to = std::max(b.blastLeftMs, 0) + slack;
            forEachBlasting(b, [&](int32_t cell) { widen(out[at(cell)], 0, to); });
            continue;
        }
        if (earliest[i] >= Never)
            continue;
        const int32_t to = latest[i] >= Never ? Never : latest[i] + BlastMs + slack;
        forEachCovered(view, b.col, b.row, eyes.rangeOf(view, b), b.kind == BombKind::Piercing,
                       [&](int32_t cell) { widen(out[at(cell)], earliest[i], to); });
    }
    // A blast code that no bomb explains: a detonation asked for this frame.
    for (int32_t cell = 0; cell < CellCount; ++cell)
        if (isBlast(view.code(cell)))
            widen(out[at(cell)], 0, slack);
}

void CpuPlanner::reach(const CpuView& view, const DangerMap& danger, const Walker& walker, Reach& out, Scratch& scratch)
{
    out.arrive.fill(Never);
    out.leavePrev.fill(Never);
    out.prev.fill(NoCell);
    out.lineSince.fill(Never);
    const int32_t mpf = walker.msPerFrame;
    const int32_t slack = walker.tight ? mpf : margin(mpf);
    // A heap kept as a priority queue keeps it, earliest arrival first.
    std::vector<std::pair<int32_t, int32_t>>& open = scratch.open;
    open.clear();
    const auto push = [&open](int32_t arrival, int32_t cell) {
        open.emplace_back(arrival, cell);
        std::push_heap(open.begin(), open.end(), std::greater<>());
    };
    std::array<bool, CellCount> done{};
    out.arrive[at(walker.startCell)] = walker.startMs;
    // Already in another's remote lines: any way out of them beats staying,
    // but only out, not on into the lines of other bombs.
    const uint64_t startLines = danger[at(walker.startCell)].remoteBombs & ~(uint64_t{1} << SharedRemoteBit);
    if (danger[at(walker.startCell)].remoteLine)
        out.lineSince[at(walker.startCell)] = -Never;
    push(walker.startMs, walker.startCell);
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), std::greater<>());
        const auto [tu, u] = open.back();
        open.pop_back();
        if (done[at(u)])
            continue;
        done[at(u)] = true;
        const bool fromStart = u == walker.startCell;
        for (const GridStep& s : gridSteps) {
            const int32_t c = CpuView::columnOf(u) + s.dc;
            const int32_t r = CpuView::rowOf(u) + s.dr;
            if (!insideGrid(c, r))
                continue;
            const int32_t v = CpuView::cellAt(c, r);
            if (done[at(v)] || !walkable(view, v, walker.takesMines, walker.tight, walker.takesRemote))
                continue;
            double px = 16.0;
            if (fromStart && walker.exact)
                px = std::abs(walker.x - lineX(v)) + std::abs(walker.y - lineY(v));
            const double step = ghostDistance(view, v) <= GhostReachCells || ghostIn(view, u)
                                    ? walker.step / GhostSlowdown
                                    : walker.step;
            const int32_t travel = msFor(px, step, mpf);
            const int32_t half = msFor(8.0, step, mpf);
            const int32_t exitU = msFor(std::max(px - 8.0, 0.0), step, mpf);

            // Wait for a blast to burn out first, if the own cell stays clear
            // meanwhile; on a shield that still holds he need not.
            const int32_t windowFrom = tu + travel - half - slack;
            const int32_t windowLength = 2 * (half + slack);
            const int32_t clear = windowFrom + windowLength < walker.shieldUntil
                                      ? windowFrom
                                      : danger[at(v)].firstClear(windowFrom, windowLength);
            if (clear >= Never)
                continue;
            const int32_t leave = clear - travel + half + slack;
            if (leave > tu) {
                const int32_t stayFrom = fromStart ? walker.startMs : tu - half;
                if (danger[at(u)].overlaps(stayFrom, leave + exitU + slack))
                    continue;
                // Nobody waits in another's remote lines for longer than he takes to answer.
                if (danger[at(u)].remoteLine && leave + exitU + slack > OwnerAnswerMs)
                    continue;
            }
            const int32_t ta = leave + travel;
            // Into another's remote lines only to be out again before he can answer.
            int32_t since = Never;
            if (danger[at(v)].remoteLine) {
                const int32_t before = out.lineSince[at(u)];
                if (before == -Never)
                    since = (danger[at(v)].remoteBombs & ~startLines) == 0 ? -Never : ta - half;
                else
                    since = before < Never ? before : ta - half;
                if (since > -Never && ta + half + slack - since > walker.remotePassMs)
                    continue;
            }
            if (ta < out.arrive[at(v)]) {
                out.arrive[at(v)] = ta;
                out.leavePrev[at(v)] = leave;
                out.prev[at(v)] = static_cast<int16_t>(u);
                out.lineSince[at(v)] = since;
                push(ta, v);
            }
        }
    }
}

bool CpuPlanner::safeToStay(const DangerMap& danger, int32_t cell, int32_t arrivalMs, const Walker& walker)
{
    const int32_t slack = walker.tight ? walker.msPerFrame : margin(walker.msPerFrame);
    const int32_t from = arrivalMs - msFor(8.0, walker.step, walker.msPerFrame) - slack;
    return danger[at(cell)].overBy(std::max(from, walker.shieldUntil));
}

bool CpuPlanner::anySafeCell(const Reach& r, const DangerMap& danger, const Walker& walker) const
{
    for (int32_t c = 0; c < CellCount; ++c)
        if (r.arrive[at(c)] < Never && safeToStay(danger, c, r.arrive[at(c)], walker))
            return true;
    return false;
}

int32_t CpuPlanner::firstStep(int32_t goal, const Walker& walker) const
{
    int32_t c = goal;
    while (c != NoCell && reach_.prev[at(c)] != NoCell && reach_.prev[at(c)] != walker.startCell)
        c = reach_.prev[at(c)];
    return c == walker.startCell ? NoCell : c;
}

bool CpuPlanner::dropShutsIn(const CpuView& view, int32_t cell, const CpuView::Figure& prey)
{
    whatIf_ = view;
    whatIf_.codes[at(cell)] = CellCode::Bomb;
    CpuView::SeenBomb bomb;
    bomb.col = CpuView::columnOf(cell);
    bomb.row = CpuView::rowOf(cell);
    bomb.range = view.self.blastRange;
    bomb.owner = view.selfId;
    bomb.kind = view.self.bombKind == BombKind::Piercing ? BombKind::Piercing : BombKind::Normal;
    bomb.fuseLeftMs = timing::FuseMs;
    whatIf_.bombs.push_back(bomb);
    // As the prey sees it: the drop's lines are a fuse to him, whatever its kind.
    whatIf_.selfId = prey.id;
    assess(whatIf_, 17, whatIfDanger_, scratch_);
    Walker w;
    w.startCell = CpuView::cellAt(prey.col, prey.row);
    w.x = prey.x;
    w.y = prey.y;
    w.exact = true;
    w.step = PreyStep;
    w.msPerFrame = 17;
    w.remotePassMs = CpuStyle::of(CpuLevel::Normal).ownerReactionMs;
    reach(whatIf_, whatIfDanger_, w, whatIfReach_, scratch_);
    return !anySafeCell(whatIfReach_, whatIfDanger_, w);
}

bool CpuPlanner::dropLeavesEscape(const CpuView& view, int32_t cell, const Walker& walker)
{
    whatIf_ = view;
    whatIf_.codes[at(cell)] = CellCode::Bomb;
    CpuView::SeenBomb bomb;
    bomb.col = CpuView::columnOf(cell);
    bomb.row = CpuView::rowOf(cell);
    bomb.range = view.self.blastRange;
    bomb.owner = view.selfId;
    const bool mine = view.self.bombKind == BombKind::Mine && !view.self.mineOut;
    bomb.kind = view.self.bombKind == BombKind::Piercing ? BombKind::Piercing : BombKind::Normal;
    // Every drop is planned as if its fuse ran: a remote bomb must be
    // escaped before it may be set off, and a mine left before it arms.
    bomb.fuseLeftMs = walker.startMs + (mine ? MineArmMs : timing::FuseMs);
    whatIf_.bombs.push_back(bomb);
    assess(whatIf_, walker.msPerFrame, whatIfDanger_, scratch_, eyes_);
    reach(whatIf_, whatIfDanger_, walker, whatIfReach_, scratch_);
    // More than one way out, reached with time to spare: one bomb laid by
    // another must not be able to shut him in with his own.
    // Ways out are told apart by their first step from the bomb.
    // A blast that reaches the bomb sets it off sooner: the spare is kept
    // against whichever comes first.
    const int32_t goesOff = std::min(bomb.fuseLeftMs, whatIfDanger_[at(cell)].earliest());
    int32_t room = 0;
    uint32_t firstSteps = 0;
    for (int32_t c = 0; c < CellCount; ++c) {
        const int32_t ta = whatIfReach_.arrive[at(c)];
        if (c == cell || ta >= Never)
            continue;
        room += 1;
        if (ta > goesOff - EscapeSpareMs || !safeToStay(whatIfDanger_, c, ta, walker))
            continue;
        if (passesOthers(view, whatIfReach_, c, walker.startCell))
            continue;
        int32_t first = c;
        while (whatIfReach_.prev[at(first)] != NoCell && whatIfReach_.prev[at(first)] != walker.startCell)
            first = whatIfReach_.prev[at(first)];
        uint32_t way = 1u << gridSteps.size();
        for (std::size_t d = 0; d < gridSteps.size(); ++d)
            if (CpuView::columnOf(walker.startCell) + gridSteps[d].dc == CpuView::columnOf(first) &&
                CpuView::rowOf(walker.startCell) + gridSteps[d].dr == CpuView::rowOf(first))
                way = 1u << d;
        firstSteps |= way;
    }
    const int32_t ways = std::popcount(firstSteps);
    // With one of the others near, more than one: he may shut the one way.
    // (One whom the drop shuts in has no time to shut it.)
    if (ways < SafeCellsAfterDrop || (mine && room < RoomAfterMine))
        return false;
    if (ways >= SafeCellsNearOthers)
        return true;
    for (const CpuView::Figure& p : view.players)
        if (p.alive && p.id != view.selfId && manhattan(CpuView::cellAt(p.col, p.row), cell) <= ShutInReach &&
            !dropShutsIn(view, cell, p))
            return false;
    return true;
}

bool CpuPlanner::detonationSpares(const CpuView& view, std::size_t bombIndex, int32_t here, int32_t next)
{
    whatIf_ = view;
    const CpuView::SeenBomb& b = view.bombs[bombIndex];
    whatIf_.codes[at(CpuView::cellAt(b.col, b.row))] = CellCode::BlastCentre;
    assess(whatIf_, 17, whatIfDanger_, scratch_);
    for (const int32_t cell : {here, next})
        if (whatIfDanger_[at(cell)].overlaps(0, BlastMs + 1000))
            return false;
    return true;
}

// Scores a detonation: 1 for each block it would break, 3 for each other player caught. Two arms
// ending at blocks and one player make 5.
int32_t CpuPlanner::detonationHits(const CpuView& view, std::size_t bombIndex)
{
    const CpuView::SeenBomb& b = view.bombs[bombIndex];
    int32_t hits = 0;
    // This walk is for blocks alone. It stops at an item, which forEachCovered() would pass, so a
    // block behind one does not count.
    walkArms(view, b.col, b.row, b.range, [&](int32_t cell, CellCode code) {
        if (code == CellCode::SoftBlock)
            hits += view.breaking[at(cell)] ? 0 : 1;
        return code != CellCode::SoftBlock && code != CellCode::Item;
    });
    forEachCovered(view, b.col, b.row, b.range, false, [&](int32_t cell) {
        for (const CpuView::Figure& p : view.players)
            if (p.alive && p.id != view.selfId && CpuView::cellAt(p.col, p.row) == cell)
                hits += 3;
    });
    return hits;
}

int32_t CpuPlanner::chainHits(const CpuView& view, std::size_t bombIndex)
{
    int32_t hits = detonationHits(view, bombIndex);
    whatIf_ = view;
    const CpuView::SeenBomb& b = view.bombs[bombIndex];
    whatIf_.codes[at(CpuView::cellAt(b.col, b.row))] = CellCode::BlastCentre;
    whatIf_.bombs[bombIndex].fuseLeftMs = 0;
    assess(whatIf_, 17, whatIfDanger_, scratch_);
    // Enemies outside its own blast whom a blast it sets off soon reaches.
    std::array<bool, CellCount> own{};
    forEachCovered(view, b.col, b.row, b.range, false, [&](int32_t c) { own[at(c)] = true; });
    for (const CpuView::Figure& p : view.players) {
        const int32_t cell = CpuView::cellAt(p.col, p.row);
        if (p.alive && p.id != view.selfId && !own[at(cell)] && whatIfDanger_[at(cell)].overlaps(0, BlastMs))
            hits += 3;
    }
    return hits;
}

void CpuPlanner::Plan::clear()
{
    aim = Aim::Stay;
    path.clear();
    leaveAt.clear();
    dropAtGoal = false;
    pushDir = -1;
}

void CpuPlanner::Plan::stayIn(int32_t cell)
{
    clear();
    path.push_back(cell);
}

void CpuPlanner::pathTo(int32_t goal, Aim aim, const Walker& walker, Plan& p) const
{
    p.clear();
    p.aim = aim;
    for (int32_t c = goal; c != NoCell; c = reach_.prev[at(c)]) {
        p.path.push_back(c);
        if (c == walker.startCell)
            break;
    }
    std::reverse(p.path.begin(), p.path.end());
    // Only a wait for a blast to burn out holds him in a cell: the times of
    // the walk itself are reckoned by whole frames from the cell's lines and
    // run a little behind his feet, which would stop him a frame at a line.
    for (std::size_t i = 1; i < p.path.size(); ++i) {
        const int32_t leave = reach_.leavePrev[at(p.path[i])];
        p.leaveAt.push_back(leave > reach_.arrive[at(p.path[i - 1])] ? leave : 0);
    }
}

void CpuPlanner::escapePlan(const CpuView& view, const Walker& walker, Plan& out) const
{
    int32_t best = NoCell;
    int32_t bestTime = Never;
    for (int32_t c = 0; c < CellCount; ++c) {
        const int32_t ta = reach_.arrive[at(c)];
        if (ta >= Never || !safeToStay(danger_, c, ta, walker))
            continue;
        int32_t time = c == lastGoal_ ? ta - StickToGoalMs : ta;
        if (passesOthers(view, reach_, c, walker.startCell))
            time += PastOthersMs;
        if (time < bestTime) {
            bestTime = time;
            best = c;
        }
    }
    if (best == NoCell) {
        // Nowhere is safe for good: the cell whose blast comes last buys the most time.
        int32_t latest = -Never;
        for (int32_t c = 0; c < CellCount; ++c) {
            if (reach_.arrive[at(c)] >= Never)
                continue;
            // Another's remote lines go off whenever he likes: soon.
            const int32_t earliest = danger_[at(c)].remoteLine ? OwnerAnswerMs : danger_[at(c)].earliest();
            const int32_t from = earliest - reach_.arrive[at(c)];
            if (from > latest && walkable(view, c)) {
                latest = from;
                best = c;
            }
        }
    }
    if (best == NoCell)
        pathTo(walker.startCell, Aim::Stay, walker, out);
    else
        pathTo(best, Aim::Escape, walker, out);
}

double CpuPlanner::dropValue(const CpuView& view, int32_t cell, const CpuStyle& style, bool ahead) const
{
    if (view.self.bombKind == BombKind::Mine && !view.self.mineOut) {
        // A mine pays where the others walk: near one of them, best in a passage.
        const bool passage = style.minesInPassages && corridor(view, cell);
        for (const CpuView::Figure& p : view.players)
            if (p.alive && p.id != view.selfId) {
                const int32_t d = manhattan(CpuView::cellAt(p.col, p.row), cell);
                if (passage && d <= MineCorridorReach && d >= 2)
                    return 2.5;
                if (d <= 4)
                    return 1.5;
            }
        return 0.0;
    }
    // Not inside the blast of one of his own ticking bombs: the chain would
    // leave a way out that is easily shut. One at a time there, unless he
    // means the chain; and the weakest keeps out of everybody's.
    for (const CpuView::SeenBomb& b : view.bombs) {
        if (b.blasting || style.chains == CpuStyle::Chains::Seek ||
            (b.owner != view.selfId && style.chains == CpuStyle::Chains::NotOwn))
            continue;
        bool chained = false;
        forEachCovered(view, b.col, b.row, b.range, b.kind == BombKind::Piercing,
                       [&](int32_t c) { chained = chained || c == cell; });
        if (chained)
            return 0.0;
    }
    double value = 0.0;
    const bool piercing = view.self.bombKind == BombKind::Piercing;
    // Blocks the arms would reach: the first of each arm, or all for piercing.
    for (const GridStep& s : gridSteps) {
        for (int32_t i = 1; i <= view.self.blastRange; ++i) {
            const int32_t c = CpuView::columnOf(cell) + s.dc * i;
            const int32_t r = CpuView::rowOf(cell) + s.dr * i;
            if (!insideGrid(c, r))
                break;
            const int32_t hit = CpuView::cellAt(c, r);
            const CellCode code = view.code(hit);
            if (code == CellCode::Pillar)
                break;
            if (code == CellCode::SoftBlock) {
                // Looking ahead, a block that is to go lets the blast on to the next.
                if (ahead && (view.breaking[at(hit)] || doomed_[at(hit)]))
                    continue;
                if (!view.breaking[at(hit)] && !doomed_[at(hit)])
                    value += 1.0;
                if (!piercing)
                    break;
            } else if (code == CellCode::Item) {
                value -= 0.5;
                if (!piercing)
                    break;
            }
        }
    }
    forEachCovered(view, CpuView::columnOf(cell), CpuView::rowOf(cell), view.self.blastRange, piercing, [&](int32_t c) {
        for (const CpuView::Figure& p : view.players)
            if (p.alive && p.id != view.selfId && CpuView::cellAt(p.col, p.row) == c)
                value += style.enemyValue;
    });
    return value;
}

// The one to go after: the nearest of the others, or for those who know
// better the one with the most wins.
int32_t CpuPlanner::preyFor(const CpuView& view, int32_t from, const CpuStyle& style) const
{
    const CpuView::Figure* prey = nullptr;
    for (const CpuView::Figure& p : view.players) {
        if (!p.alive || p.id == view.selfId)
            continue;
        if (prey == nullptr) {
            prey = &p;
            continue;
        }
        if (style.huntsLeader && p.wins != prey->wins) {
            prey = p.wins > prey->wins ? &p : prey;
            continue;
        }
        if (manhattan(CpuView::cellAt(p.col, p.row), from) < manhattan(CpuView::cellAt(prey->col, prey->row), from))
            prey = &p;
    }
    return prey == nullptr ? NoCell : CpuView::cellAt(prey->col, prey->row);
}

bool CpuPlanner::nearsTarget(int32_t target, const Walker& walker, const Outlook& outlook) const
{
    const int32_t from = manhattan(walker.startCell, target);
    if (from <= HuntCloseCells)
        return true;
    for (int32_t c = 0; c < CellCount; ++c) {
        const int32_t ta = reach_.arrive[at(c)];
        if (ta < Never && manhattan(c, target) < from && !exposed_[at(c)] && safeToStay(danger_, c, ta, walker) &&
            (outlook.backCell < 0 || firstStep(c, walker) != outlook.backCell))
            return true;
    }
    return false;
}

// A bomb beside him with one of the others further along its line: pushed
// long enough it slides up to him and goes off there. Only while the push
// leaves time, and only if the bomb comes to rest out of reach of his cell.
int32_t CpuPlanner::kickDirection(const CpuView& view, const Walker& walker) const
{
    // The push has to fit in before the first danger to his own cell, with four frames and
    // KickSpareMs to spare. A noStay mark rules it out, as that blast has no known time.
    const Danger& here = danger_[at(walker.startCell)];
    const int32_t pushMs = (KickPushFrames + 4) * walker.msPerFrame;
    if (here.noStay || here.earliest() <= pushMs + KickSpareMs)
        return -1;
    for (std::size_t d = 0; d < gridSteps.size(); ++d) {
        const int32_t nc = CpuView::columnOf(walker.startCell) + gridSteps[d].dc;
        const int32_t nr = CpuView::rowOf(walker.startCell) + gridSteps[d].dr;
        if (!insideGrid(nc, nr))
            continue;
        const CpuView::SeenBomb* bomb = nullptr;
        for (const CpuView::SeenBomb& b : view.bombs)
            if (b.col == nc && b.row == nr && !b.blasting && !b.inAir && b.kind != BombKind::Mine)
                bomb = &b;
        if (bomb == nullptr)
            continue;
        // Counts cells on from the bomb. With prey at i = 3 the bomb rests at 2, which is 3 cells
        // from the kicker, so a range of 2 does not reach him but a range of 3 would.
        for (int32_t i = 1; i <= KickReachCells; ++i) {
            const int32_t c = nc + gridSteps[d].dc * i;
            const int32_t r = nr + gridSteps[d].dr * i;
            if (!insideGrid(c, r))
                break;
            bool prey = false;
            for (const CpuView::Figure& p : view.players)
                prey = prey || (p.alive && p.id != view.selfId && p.col == c && p.row == r);
            // The bomb stops in the cell before him, i cells on.
            if (prey && i > bomb->range)
                return static_cast<int32_t>(d);
            const CellCode code = view.code(CpuView::cellAt(c, r));
            // Prey too close, or anything that would stop the bomb, ends this direction; an item
            // does not.
            if (prey || (code != CellCode::Empty && code != CellCode::Item))
                break;
        }
    }
    return -1;
}

int32_t CpuPlanner::kickClearsWay(const CpuView& view, const Walker& walker)
{
    const int32_t pushMs = (KickPushFrames + 4) * walker.msPerFrame;
    if (danger_[at(walker.startCell)].earliest() <= pushMs + KickSpareMs)
        return -1;
    for (std::size_t d = 0; d < gridSteps.size(); ++d) {
        const int32_t nc = CpuView::columnOf(walker.startCell) + gridSteps[d].dc;
        const int32_t nr = CpuView::rowOf(walker.startCell) + gridSteps[d].dr;
        if (!insideGrid(nc, nr))
            continue;
        std::size_t index = view.bombs.size();
        for (std::size_t i = 0; i < view.bombs.size(); ++i) {
            const CpuView::SeenBomb& b = view.bombs[i];
            if (b.col == nc && b.row == nr && !b.blasting && !b.inAir && b.kind != BombKind::Mine)
                index = i;
        }
        if (index == view.bombs.size())
            continue;
        // It slides on over open floor until something stops it.
        int32_t rc = nc;
        int32_t rr = nr;
        for (;;) {
            const int32_t c = rc + gridSteps[d].dc;
            const int32_t r = rr + gridSteps[d].dr;
            if (!insideGrid(c, r) || view.code(CpuView::cellAt(c, r)) != CellCode::Empty)
                break;
            bool someone = false;
            for (const CpuView::Figure& p : view.players)
                someone = someone || (p.alive && p.col == c && p.row == r);
            if (someone)
                break;
            rc = c;
            rr = r;
        }
        if (rc == nc && rr == nr)
            continue;
        whatIf_ = view;
        whatIf_.codes[at(CpuView::cellAt(nc, nr))] = CellCode::Empty;
        whatIf_.codes[at(CpuView::cellAt(rc, rr))] = CellCode::Bomb;
        whatIf_.bombs[index].col = rc;
        whatIf_.bombs[index].row = rr;
        assess(whatIf_, walker.msPerFrame, whatIfDanger_, scratch_, eyes_);
        Walker after = walker;
        after.startMs = pushMs;
        reach(whatIf_, whatIfDanger_, after, whatIfReach_, scratch_);
        if (anySafeCell(whatIfReach_, whatIfDanger_, after))
            return static_cast<int32_t>(d);
    }
    return -1;
}

void CpuPlanner::plan(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, const Outlook& outlook,
                      Plan& out)
{
    choose(view, msPerFrame, dice, outlook, out);
    lastGoal_ = out.path.empty() ? -1 : out.path.back();
    lastAim_ = out.aim;
}

void CpuPlanner::markExposed(const CpuView& view)
{
    // Whoever has laid a remote bomb lays them until he is caught.
    for (const CpuView::SeenBomb& b : view.bombs)
        if (b.kind == BombKind::Remote && b.owner >= 0 && b.owner < static_cast<int32_t>(remoteRange_.size()))
            remoteRange_[at(b.owner)] = static_cast<int8_t>(
                std::clamp<int32_t>(b.range, remoteRange_[at(b.owner)], ExposedCells));
    exposed_.fill(false);
    nearHolder_.fill(false);
    for (const CpuView::Figure& p : view.players) {
        if (p.id < 0 || p.id >= static_cast<int32_t>(remoteRange_.size()) || remoteRange_[at(p.id)] == 0)
            continue;
        if (!p.alive) {
            remoteRange_[at(p.id)] = 0;
            continue;
        }
        if (p.id == view.selfId)
            continue;
        // His own cell too: whoever shares it is in the blast of the bomb he lays there.
        const int32_t from = CpuView::cellAt(p.col, p.row);
        forEachCovered(view, p.col, p.row, remoteRange_[at(p.id)], false, [&](int32_t c) {
            exposed_[at(c)] = true;
            nearHolder_[at(c)] = nearHolder_[at(c)] || manhattan(c, from) <= HolderCloseCells;
        });
    }
}

void CpuPlanner::plan(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, Plan& out)
{
    plan(view, msPerFrame, dice, Outlook{}, out);
}

void CpuPlanner::choose(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, const Outlook& outlook,
                        Plan& out)
{
    const CpuStyle& style = *outlook.style;
    const CpuView::Figure* me = view.player(view.selfId);
    if (me == nullptr || !me->alive) {
        out.clear();
        return;
    }
    Walker walker;
    walker.startCell = CpuView::cellAt(me->col, me->row);
    walker.x = me->x;
    walker.y = me->y;
    walker.exact = true;
    walker.step = view.self.slowed ? timing::SlowedSpeed : view.self.speed;
    walker.msPerFrame = msPerFrame;
    walker.remotePassMs = style.ownerReactionMs - margin(msPerFrame);
    walker.takesMines = style.laysMines;
    // Those who leave the remote item walk round it, unless it is the only way out.
    walker.takesRemote = style.remoteItemValue > 0.0;
    if (style.walksThroughBlasts && view.self.invincibleLeftMs > 0)
        walker.shieldUntil = view.self.invincibleLeftMs - margin(msPerFrame);

    eyes_.misreadOneIn = style.misreadOneIn;
    eyes_.salt = outlook.salt;
    eyes_.nowMs = outlook.nowMs;
    eyes_.othersChains = style.seesOthersChains;
    assess(view, msPerFrame, danger_, scratch_, eyes_);
    reach(view, danger_, walker, reach_, scratch_);
    // Kicking a bomb at one of the others takes a keen eye on him.
    if (view.self.canKick && style.enemyValue >= KeenOnOthers) {
        const int32_t dir = kickDirection(view, walker);
        if (dir >= 0) {
            out.stayIn(walker.startCell);
            out.aim = Aim::Kick;
            out.pushDir = dir;
            return;
        }
    }
    // Any blast to come sends him out of its reach first, by the quickest
    // way: a longer one that lingers in it may be shut by another's bomb.
    const Danger& here = danger_[at(walker.startCell)];
    if (!walker.takesRemote && here.any() && !anySafeCell(reach_, danger_, walker)) {
        walker.takesRemote = true;
        reach(view, danger_, walker, reach_, scratch_);
    }
    const bool shutIn = here.any() && !anySafeCell(reach_, danger_, walker);
    if (here.any()) {
        if (shutIn) {
            // Shut in: a bomb kicked out of the way, or the shield, may yet save him.
            if (style.kicksOutOfWay && view.self.canKick) {
                const int32_t dir = kickClearsWay(view, walker);
                if (dir >= 0) {
                    out.stayIn(walker.startCell);
                    out.aim = Aim::Kick;
                    out.pushDir = dir;
                    return;
                }
            }
            if (style.shieldWhenShutIn && view.self.hasShield) {
                walker.shieldUntil = std::max(walker.shieldUntil, ShieldTrustMs);
                reach(view, danger_, walker, reach_, scratch_);
            }
            // Through another's remote lines, then, rather than wait for a certain blast.
            if (!anySafeCell(reach_, danger_, walker)) {
                walker.remotePassMs = Never;
                reach(view, danger_, walker, reach_, scratch_);
            }
            // Last, with no time to spare on the way: a narrow escape beats none.
            if (!anySafeCell(reach_, danger_, walker)) {
                walker.tight = true;
                reach(view, danger_, walker, reach_, scratch_);
            }
        }
        {
            escapePlan(view, walker, out);
            return;
        }
    }
    // A ghost that catches him slows him to a crawl: keep well away.
    if (ghostDistance(view, walker.startCell) <= GhostKeepAway) {
        int32_t best = NoCell;
        double bestCost = 0.0;
        for (int32_t c = 0; c < CellCount; ++c) {
            const int32_t ta = reach_.arrive[at(c)];
            const int32_t away = ghostDistance(view, c);
            if (ta >= Never || away <= GhostKeepAway || !safeToStay(danger_, c, ta, walker))
                continue;
            const double cost = ta / 1000.0 - std::min(away, 8) * 0.3;
            if (best == NoCell || cost < bestCost) {
                best = c;
                bestCost = cost;
            }
        }
        if (best != NoCell) {
            pathTo(best, Aim::Escape, walker, out);
            return;
        }
    }

    markExposed(view);
    // Beside one of the others who lays remote bombs, in his lines: out of
    // them before he drops one, unless nowhere out of them is safe.
    if (nearHolder_[at(walker.startCell)]) {
        int32_t best = NoCell;
        for (int32_t c = 0; c < CellCount; ++c) {
            const int32_t ta = reach_.arrive[at(c)];
            if (ta < Never && !exposed_[at(c)] && safeToStay(danger_, c, ta, walker) &&
                (best == NoCell || ta < reach_.arrive[at(best)]))
                best = c;
        }
        if (best != NoCell) {
            pathTo(best, Aim::Escape, walker, out);
            return;
        }
    }

    // Blocks that a ticking bomb will break anyway are nobody's target.
    doomed_.fill(false);
    for (const CpuView::SeenBomb& b : view.bombs) {
        if (b.blasting)
            continue;
        walkArms(view, b.col, b.row, b.range, [&](int32_t cell, CellCode code) {
            if (code != CellCode::SoftBlock)
                return true;
            doomed_[at(cell)] = true;
            return b.kind == BombKind::Piercing;
        });
    }

    using Candidate = Scratch::Candidate;
    std::vector<Candidate>& candidates = scratch_.candidates;
    candidates.clear();
    std::uniform_real_distribution<double> jitter(0.85, 1.15);
    bool remoteOut = false;
    bool lastHurry = false;
    for (const CpuView::SeenBomb& b : view.bombs) {
        remoteOut = remoteOut ||
                    (style.oneRemoteAtATime && b.kind == BombKind::Remote && b.owner == view.selfId && !b.blasting);
        // The hurry's last bombs are the ones that reach beyond the next cell.
        lastHurry = lastHurry || (style.holdsFireInLastHurry && b.kind == BombKind::Falling &&
                                  b.range > timing::HurryPhases.front().blastRange);
    }
    const bool canDrop = !lastHurry && ((view.self.bombsOnField < view.self.bombCapacity && !remoteOut) ||
                                        (view.self.bombKind == BombKind::Mine && !view.self.mineOut));
    for (int32_t c = 0; c < CellCount; ++c) {
        const int32_t ta = reach_.arrive[at(c)];
        if (ta >= Never || !safeToStay(danger_, c, ta, walker) || exposed_[at(c)])
            continue;
        const double soon = 1.0 + ta / 1000.0;
        double value = itemValue(view.item[at(c)], view.self.speed);
        if (view.item[at(c)] == static_cast<int8_t>(static_cast<int>(ItemType::RemoteBomb) + 1))
            value = style.remoteItemValue;
        if (style.laysMines && view.item[at(c)] == static_cast<int8_t>(static_cast<int>(ItemType::Mine) + 1))
            value = 1.5;
        const double again = c == lastGoal_ ? StickToGoal : 1.0;
        const double back = outlook.backCell >= 0 && firstStep(c, walker) == outlook.backCell ? TurnBackPenalty : 1.0;
        if (value > 0.0)
            candidates.push_back({value * 1.2 / soon * jitter(dice) * back * (lastAim_ == Aim::Item ? again : 1.0), c,
                                  Aim::Item, false});
        if (view.code(c) == CellCode::Empty && ghostDistance(view, c) > GhostNoDrop &&
            huntingGhostDistance(view, c) > GhostNoDropHunted) {
            // With all his bombs out he looks past the blocks they will break.
            double drop = dropValue(view, c, style, !canDrop);
            if (drop > 0.0 && canDrop && style.boxesIn) {
                for (const CpuView::Figure& p : view.players)
                    if (p.alive && p.id != view.selfId && manhattan(CpuView::cellAt(p.col, p.row), c) <= BoxInReach &&
                        dropShutsIn(view, c, p))
                        drop += BoxInBonus * style.enemyValue;
            }
            // With all his bombs out he walks on to where the next one pays;
            // once there, he does something else meanwhile.
            const bool wait = !canDrop;
            if (drop > 0.0 && (canDrop || c != walker.startCell))
                candidates.push_back(
                    {drop / soon * jitter(dice) * back * (wait ? 0.5 : 1.0) * (lastAim_ == Aim::Drop ? again : 1.0), c,
                     Aim::Drop, wait});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // Now and then the weaker ones take a worse choice than the best.
    std::size_t first = 0;
    if (style.misjudgeOneIn > 0 && candidates.size() > 1 &&
        std::uniform_int_distribution<int32_t>(1, style.misjudgeOneIn)(dice) == 1)
        first = std::min<std::size_t>(candidates.size() - 1, 1 + dice() % 3);
    int checks = 0;
    for (std::size_t k = first; k < candidates.size(); ++k) {
        const Candidate& cand = candidates[k];
        if (cand.aim == Aim::Item || cand.waitForBomb) {
            pathTo(cand.cell, cand.aim, walker, out);
            return;
        }
        if (checks++ >= 6)
            break;
        Walker there = walker;
        if (cand.cell != walker.startCell) {
            there.startCell = cand.cell;
            there.exact = false;
            there.startMs = reach_.arrive[at(cand.cell)];
            there.step = walker.step;
        }
        if (dropLeavesEscape(view, cand.cell, there)) {
            pathTo(cand.cell, Aim::Drop, walker, out);
            out.dropAtGoal = true;
            return;
        }
    }

    // Nothing to take or break near: close in on one of the others, or for
    // the less keen, wander about.
    const int32_t target = preyFor(view, walker.startCell, style);
    const bool hunting = style.huntOneIn <= 1 || std::uniform_int_distribution<int32_t>(1, style.huntOneIn)(dice) == 1;
    if (target == NoCell || !hunting || !nearsTarget(target, walker, outlook)) {
        int32_t seen = 0;
        int32_t pick = here.any() ? NoCell : walker.startCell;
        for (int32_t c = 0; c < CellCount; ++c) {
            const int32_t ta = reach_.arrive[at(c)];
            if (c == walker.startCell || ta >= Never || manhattan(c, walker.startCell) > WanderCells ||
                !safeToStay(danger_, c, ta, walker) || exposed_[at(c)])
                continue;
            // One of them, each as likely.
            seen += 1;
            if (std::uniform_int_distribution<int32_t>(1, seen)(dice) == 1)
                pick = c;
        }
        if (pick == NoCell) {
            escapePlan(view, walker, out);
            return;
        }
        pathTo(pick, Aim::Hunt, walker, out);
        return;
    }
    const bool stayable = !here.any();
    const auto inLine = [&](int32_t c) {
        bool reaches = false;
        forEachCovered(view, CpuView::columnOf(c), CpuView::rowOf(c), view.self.blastRange,
                       view.self.bombKind == BombKind::Piercing,
                       [&](int32_t cell) { reaches = reaches || cell == target; });
        return reaches && c != target;
    };
    const auto placeCost = [&](int32_t c) {
        return manhattan(c, target) + (exposed_[at(c)] ? 3.0 : 0.0) - (inLine(c) ? InLineBonus : 0.0) +
               (c == walker.startCell ? StandCost : 0.0);
    };
    int32_t best = stayable ? walker.startCell : NoCell;
    double bestCost = stayable ? placeCost(best) : 0.0;
    for (int32_t c = 0; c < CellCount; ++c) {
        const int32_t ta = reach_.arrive[at(c)];
        if (ta >= Never || !safeToStay(danger_, c, ta, walker))
            continue;
        double cost = placeCost(c) + ta / 2000.0 - (c == lastGoal_ ? 0.5 : 0.0);
        if (outlook.backCell >= 0 && firstStep(c, walker) == outlook.backCell)
            cost += TurnBackCost;
        if (best == NoCell || cost < bestCost) {
            bestCost = cost;
            best = c;
        }
    }
    if (best == NoCell) {
        escapePlan(view, walker, out);
        return;
    }
    pathTo(best, Aim::Hunt, walker, out);
}
