// How well the computer players play: seeded whole matches run headless at
// full speed, at a fixed frame length, for each strength and line-up. Four
// computer players; a scripted person (standing still, only dodging, dodging
// and bombing whenever a computer player is in line, camping with remote
// bombs) against three of them; and one hard against three normal. Run from
// the build folder, beside img/:
//   blastpit_cpu_matches [--matches N] [--seed S] [--frame-ms 8,16]
//                        [--levels easy,normal,hard] [--lineups cpu4,still,...] [-v]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "arena/CellGrid.h"
#include "core/CpuLevel.h"
#include "core/Direction.h"
#include "core/GridGeometry.h"
#include "core/ProgramValues.h"
#include "core/Random.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FallingBomb.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "players/CpuPlanner.h"
#include "players/CpuPlayer.h"
#include "players/CpuSight.h"
#include "players/CpuView.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

// The match this program plays.
MatchState match;
// Stands in for real devices: main hands its address to InputDevices, playMatch writes joypads[0]
// before each runFrame, and main takes the address back before it returns.
InputScript script;

// Who sits in slot 1 (the others are computer players).
enum class Lineup { Cpu4, Still, Dodger, Bomber, Camper, HardVsNormal };
// One row of the table below. The name is both what --lineups accepts and what is printed in the
// lineup column.
struct LineupName {
    Lineup lineup;
    const char* name;
    const char* text;
};
// The order here is the order of the rows when --lineups is not given. The usage text in main
// repeats the names by hand, so a new line-up has to be added there too.
constexpr LineupName lineupNames[] = {
    {Lineup::Cpu4, "cpu4", "four computer players"},
    {Lineup::Still, "still", "person standing still vs three"},
    {Lineup::Dodger, "dodger", "person only dodging vs three"},
    {Lineup::Bomber, "bomber", "person dodging and bombing in line vs three"},
    {Lineup::Camper, "camper", "person camping with remote bombs vs three"},
    {Lineup::HardVsNormal, "hard1", "one hard (slot 1) vs three normal"},
};

// True where slot 1 is driven by the Person class through a joypad. Main seats one pad and three
// computer players for these line-ups, and four computer players for the other two.
bool scripted(Lineup l) { return l != Lineup::Cpu4 && l != Lineup::HardVsNormal; }

// The person's reaction before pulling his trigger on somebody in its lines.
constexpr uint32_t CamperReactionMs = 250;
// A player who re-enters the cell he last left counts as turning back if less than this has passed
// since he left it.
constexpr uint32_t TurnBackWindowMs = 1000;
// The scripted bomber reaches cover this long before his fuse runs out.
constexpr int32_t EscapeSpareMs = 600;

// The sums of one printed row, gathered by playMatch over all its matches. Main starts a fresh one
// for each combination of frame length, line-up and level.
struct Tally {
    int matches = 0;
    // Matches in which the roster named a winner among the seated players. A match without one
    // adds to matches and not to this.
    int wonBeforeTime = 0;
    int slotOneWins = 0;
    // Deaths of computer players, by what caught them.
    int deaths = 0;
    // This, othersRemote and hurry exclude one another, in that order of preference. A death by
    // another's ordinary bomb adds to deaths alone, so the three may sum to less than deaths.
    int ownBomb = 0;
    int othersRemote = 0;
    int hurry = 0;
    // Counted per player and not per match frame: three computer players who all stand or walk
    // outside danger add three in one frame.
    long openFrames = 0;
    long stillFrames = 0;
    // Of those, the frames in which no step leads to a cell safe to stand
    // on: every open cell beside him burns or is about to. A person calls
    // that danger too, so the second figure leaves them out.
    long pinnedFrames = 0;
    // Subtracted from stillFrames, as pinnedFrames is from openFrames, to give the printed "free"
    // share.
    long pinnedStillFrames = 0;
    // Outside danger with a bomb in hand: something useful to do.
    long armedFrames = 0;
    long armedStillFrames = 0;
    // The part of turnBacks during which fieldLook stayed the same from after he left the cell
    // until he came back.
    long idleTurnBacks = 0;
    // The scripted person's deaths, and those by his own bomb and the hurry.
    int personDeaths = 0;
    int personOwn = 0;
    int personRemote = 0;
    int personHurry = 0;
    // Computer players caught by a bomb of the one in slot 1 (not their own).
    int bySlotOne = 0;
    long personBombs = 0;
    // Changes of cell, not frames. It is the whole of which turnBacks and idleTurnBacks are
    // printed as shares.
    long steps = 0;
    long turnBacks = 0;
    long kicks = 0;
    long mines = 0;
    long remotes = 0;
    // Simulated time in the Play scene, from the frame count and the frame length; the intro and
    // countdown are left out.
    double playSeconds = 0.0;
    // Indexed by the number of the plan's aim, in the order of the aims arrays below: stay,
    // escape, item, drop, hunt, kick. A seventh aim would need a larger array here, in stillHow
    // and in trappedBy.
    std::array<long, 6> stillByAim{};
    // By aim: standing on the way to the goal, at the goal with a bomb in hand, at the goal without.
    std::array<std::array<long, 3>, 6> stillHow{};
    long stillAtGoal = 0;
    // Frames of standing still by the length of the stand they are part of.
    std::array<long, 6> stillRuns{};
};

bool verbose = false;
// The upper ends of the first five bands of stillRuns, each included in its band; the sixth takes
// whatever is longer. A stand of 160 ms passes 50 and 150 but not 400, so it falls in band 2.
constexpr std::array<int32_t, 5> StillRunBandsMs = {50, 150, 400, 1000, 3000};
// What each player planned lately, told when his own bomb gets him.
std::array<std::vector<std::string>, 4> recent;
void dumpField(const Player& who, const CpuPlayer& cpu);

// With -v: the field as the scripted person saw it when he last dropped a bomb.
std::string personDropField;
// The last four pictures of the field, oldest first, taken about 200 ms apart during play and
// printed when a scripted person is caught.
std::vector<std::string> personFrames;
// With -v: the field when each player last dropped a bomb.
std::array<std::string, 4> dropFields;
std::string fieldText();

// One line of text for a plan, such as "t=1000500 (3.0,4.0) drop+drop path 3,4 3,5@120". The time
// and position must stay in front of the first ')', because playMatch compares lines from there on
// to tell whether the plan itself has changed.
std::string describe(const Player& p, const CpuPlanner::Plan& plan)
{
    // Indexed by the aim's number, so the order must follow the aim's enumeration. The same list
    // stands in the -v report in main.
    static const char* aims[] = {"stay", "escape", "item", "drop", "hunt", "kick"};
    char text[160];
    std::snprintf(text, sizeof text, "t=%u (%.1f,%.1f) %s%s path", Clock::tick(), p.x, p.y,
                  aims[static_cast<int>(plan.aim)], plan.dropAtGoal ? "+drop" : "");
    std::string s = text;
    // leaveAt may be shorter than the path, so its length is checked for every cell, and a time is
    // shown only where it is above zero.
    for (std::size_t k = 0; k < plan.path.size(); ++k) {
        std::snprintf(text, sizeof text, " %d,%d", CpuView::columnOf(plan.path[k]), CpuView::rowOf(plan.path[k]));
        s += text;
        if (k < plan.leaveAt.size() && plan.leaveAt[k] > 0) {
            std::snprintf(text, sizeof text, "@%d", plan.leaveAt[k]);
            s += text;
        }
    }
    return s;
}

// Slots count from 0 here while player ids count from 1, so callers that hold an id or an owner
// pass it less one.
bool isComputer(Lineup l, std::size_t slot) { return !scripted(l) || slot != 0; }

// A bomb that is still ticking covers nothing, even its own cell, so a death is charged only to
// blasts that are burning at that moment.
bool covers(const Bomb& bomb, int32_t col, int32_t row)
{
    return bomb.phase == BombPhase::Blasting && bomb.blastCovers(col, row);
}

// This and backDumps limit the printing over the whole run and are not set back between matches or
// rows.
int remoteDumps = 0;
int backDumps = 0;
// With -v: who stood in a remote bomb's lines when it was laid, and what its victims were doing.
struct LaidRemote {
    int32_t col;
    int32_t row;
    uint32_t placedAt;
    // One bit per player id: with players 2 and 3 in its lines the value is 4 + 8 = 12. The three
    // arrays below hold something meaningful only for ids whose bit is set.
    uint32_t inLinesWhenLaid;
    // Indexed by player id, which runs from 1 to 4, so entry 0 is left unused. The same holds for
    // the two arrays after it.
    std::array<int8_t, 5> aim;
    std::array<int8_t, 5> distance;
    std::array<int8_t, 5> wasExposed;
};
// Rows are the victim's distance from the bomb when it was laid, with 7 standing for 7 and more;
// columns are his aim at that moment.
std::array<std::array<long, 6>, 8> trappedBy{};
long trappedExposed = 0;
std::vector<LaidRemote> laidRemotes;
// Deaths by the bomb's age in steps of 250 ms. The last band takes everything from 1750 ms up.
std::array<long, 8> remoteAgeBands{};
long remoteTrapped = 0;
long remoteWalkedIn = 0;
// Whether a blast of `range` from (col, row) reaches (tc, tr) along a line.
bool lineHits(int32_t col, int32_t row, int32_t tc, int32_t tr, int32_t range);
bool inLinesOf(const Bomb& b, int32_t col, int32_t row);
// With -v: how slot 1 was caught: by his own bomb, another's remote bomb, the hurry, another's bomb.
std::array<long, 4> slotOneCaught{};
// Whose blasts lie on the cell where a player was caught.
void blame(const Player& p, Tally& t)
{
    // Several blasts can lie on one cell, so the flags are gathered over every bomb first and the
    // cause is settled afterwards. This has to run in the frame in which the death first shows,
    // while the blasts that caused it still burn.
    bool own = false;
    bool remote = false;
    bool hurry = false;
    bool bySlotOne = false;
    for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                             &match.fieldObjects.remoteBombs, &match.fieldObjects.mines})
        for (const Bomb& b : *list)
            if (covers(b, p.col, p.row)) {
                // Worked out before remote is updated, so a cell under two remote bombs adds one
                // death to the age bands and the trap counts, not two.
                const bool firstRemote = !remote && b.owner != p.id && list == &match.fieldObjects.remoteBombs;
                own = own || b.owner == p.id;
                // Kept apart from the cause: a remote bomb laid by slot 1 raises both othersRemote
                // and bySlotOne.
                bySlotOne = bySlotOne || (b.owner == 1 && p.id != 1);
                remote = remote || (b.owner != p.id && list == &match.fieldObjects.remoteBombs);
                if (verbose && firstRemote) {
                    // An age of 600 ms gives 600 / 250 = 2, the band from 500 to 749 ms.
                    const int32_t age = ticksBetween(b.placedAt, Clock::tick());
                    remoteAgeBands[static_cast<std::size_t>(std::min(age / 250, 7))] += 1;
                    bool trapped = false;
                    // The records are copies made when the bombs were laid, so a bomb is found
                    // again by its cell and its laying time. The victim counts as trapped if his
                    // bit was set then, and as having walked in otherwise.
                    for (const LaidRemote& l : laidRemotes)
                        if (l.col == b.col && l.row == b.row && l.placedAt == b.placedAt)
                            if ((l.inLinesWhenLaid >> p.id) & 1u) {
                                trapped = true;
                                trappedBy[static_cast<std::size_t>(std::min<int>(l.distance[p.id], 7))]
                                         [static_cast<std::size_t>(l.aim[p.id])] += 1;
                                trappedExposed += l.wasExposed[p.id];
                            }
                    (trapped ? remoteTrapped : remoteWalkedIn) += 1;
                }
                if (verbose && b.owner != p.id && list == &match.fieldObjects.remoteBombs)
                    std::printf("  remote: player %d at %d,%d by %d's bomb at %d,%d aged %d, aim %d\n", p.id, p.col,
                                p.row, b.owner, b.col, b.row, ticksBetween(b.placedAt, Clock::tick()),
                                static_cast<int>(match.cpuPlayers[static_cast<std::size_t>(p.id - 1)].plan().aim));
                // The counter stands last in the condition, so it rises only when a dump would
                // otherwise be made, and the limit of six is spent on real dumps.
                if (verbose && b.owner != p.id && list == &match.fieldObjects.remoteBombs &&
                    ticksBetween(b.placedAt, Clock::tick()) > 1500 && remoteDumps++ < 6) {
                    dumpField(p, match.cpuPlayers[static_cast<std::size_t>(p.id - 1)]);
                    for (const std::string& line : recent[static_cast<std::size_t>(p.id - 1)])
                        std::printf("    %s\n", line.c_str());
                    // The owner's own plans follow the victim's, to show what he was about while
                    // his bomb lay there.
                    for (const std::string& line : recent[static_cast<std::size_t>(b.owner - 1)])
                        std::printf("    owner %s\n", line.c_str());
                }
            }
    for (const FallingBomb& b : match.fieldObjects.fallingBombs)
        hurry = hurry || covers(b, p.col, p.row);
    // Here the order of preference is own, another's remote, hurry, and index 3 for whatever is
    // left, which is the order main prints.
    if (verbose && p.id == 1)
        slotOneCaught[own ? 0 : remote ? 1 : hurry ? 2 : 3] += 1;
    static int hurryDumps = 0;
    if (verbose && !own && !remote && hurry && hurryDumps++ < 6) {
        std::printf("  hurry: player %d at %d,%d t=%u slowed %d; 200 ms before:\n%s", p.id, p.col, p.row, Clock::tick(),
                    p.slowed, personFrames.empty() ? "" : personFrames.back().c_str());
        dumpField(p, match.cpuPlayers[static_cast<std::size_t>(p.id - 1)]);
        for (const std::string& line : recent[static_cast<std::size_t>(p.id - 1)])
            std::printf("    %s\n", line.c_str());
    }
    // One death, at most one cause. A cell under both his own blast and a hurry blast raises
    // deaths and ownBomb and leaves hurry as it was.
    t.deaths += 1;
    t.ownBomb += own ? 1 : 0;
    t.othersRemote += !own && remote ? 1 : 0;
    t.hurry += !own && !remote && hurry ? 1 : 0;
    t.bySlotOne += !own && bySlotOne ? 1 : 0;
    if (verbose && own) {
        std::printf("  own bomb: player %d at %d,%d t=%u slowed %d; at his drop:\n%s", p.id, p.col, p.row,
                    Clock::tick(), p.slowed, dropFields[static_cast<std::size_t>(p.id - 1)].c_str());
        dumpField(p, match.cpuPlayers[static_cast<std::size_t>(p.id - 1)]);
        for (const std::string& line : recent[static_cast<std::size_t>(p.id - 1)])
            std::printf("    %s\n", line.c_str());
        // Whose bombs lay near, and since when: tells a shut escape from a misjudged one.
        static const char* kinds[] = {"normal", "piercing", "remote", "mine", "falling"};
        // Near means at most four cells away, counted along columns and rows together: a bomb two
        // columns and two rows off is listed, one three and two off is not.
        const auto nearBy = [&](const Bomb& b, int kind) {
            if (std::abs(b.col - p.col) + std::abs(b.row - p.row) <= 4)
                std::printf("    bomb %s of %d at %d,%d aged %d%s%s\n", kinds[kind], b.owner, b.col, b.row,
                            ticksBetween(b.placedAt, Clock::tick()), b.phase == BombPhase::Blasting ? " blasting" : "",
                            b.slideDir ? " sliding" : "");
        };
        int kind = 0;
        // kind moves in step with this list, so the lists must stay in the order of kinds. After
        // the four of them it stands at 4, the entry for the falling bombs.
        for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                                 &match.fieldObjects.remoteBombs, &match.fieldObjects.mines}) {
            for (const Bomb& b : *list)
                nearBy(b, kind);
            ++kind;
        }
        for (const FallingBomb& b : match.fieldObjects.fallingBombs)
            nearBy(b, kind);
    }
}

// The scripted person in slot 1, with a one-frame reaction and the
// computer players' own foresight of blasts.
class Person {
public:
    // Called at the start of every match. The danger and reach maps need no clearing, because
    // steer works them out anew before it reads them.
    void reset()
    {
        view_ = CpuView{};
        pressed_ = false;
        seenInLineSince_ = 0;
        watching_ = false;
    }

    // Decides one frame of the pad, before runFrame reads it. Escaping comes first, and while his
    // cell is in danger he lays and sets off nothing; otherwise he lines himself up in his cell
    // and, depending on the line-up, bombs or camps. The dodger gets no further than lining up.
    void steer(Lineup lineup, JoypadState& pad)
    {
        // The pad still holds the last frame's push and buttons. Starting from an empty one lets
        // every early return below mean hands off.
        pad = JoypadState{};
        const Player& me = match.playerRoster.players[0];
        if (lineup == Lineup::Still || !me.inPlay || me.dying || me.isWinner)
            return;
        // The return leaves the whole pad empty, so he does not move in this frame either, and two
        // presses are at least two frames apart.
        if (pressed_) {
            // Buttons go up for a frame between presses.
            pressed_ = false;
            return;
        }
        // The three calls depend on one another: capture takes what he sees, assess turns it into
        // the danger of each cell, and reach finds when he could arrive at each cell given that
        // danger.
        view_.capture(CpuSight{match.arena, match.fieldObjects, match.playerRoster}, me.id, FrameMs());
        CpuPlanner::assess(view_, FrameMs(), danger_);
        CpuPlanner::Walker walker;
        walker.startCell = CpuView::cellAt(me.col, me.row);
        walker.x = me.x;
        walker.y = me.y;
        walker.exact = true;
        // A slowed player walks at the fixed slowed speed whatever his own speed is, and the
        // arrival times would come out too early if that were ignored.
        walker.step = me.slowed ? timing::SlowedSpeed : me.speed;
        walker.msPerFrame = FrameMs();
        CpuPlanner::reach(view_, danger_, walker, reach_, scratch_);
        const int32_t here = walker.startCell;
        if (danger_[static_cast<std::size_t>(here)].any()) {
            // Away to the nearest cell that stays clear.
            int32_t best = -1;
            // The nearest is the one with the earliest arrival among cells he may stay on. The
            // comparison is strict, so of two cells reached at the same time the one with the
            // lower index is kept.
            for (int32_t c = 0; c < CellCount; ++c) {
                const int32_t ta = reach_.arrive[static_cast<std::size_t>(c)];
                if (ta < CpuView::Never && CpuPlanner::safeToStay(danger_, c, ta, walker) &&
                    (best < 0 || ta < reach_.arrive[static_cast<std::size_t>(best)]))
                    best = c;
            }
            if (best >= 0 && best != here) {
                // Follows the path backwards to its first step. For a way from A over B to C it
                // starts at C, finds B before it, moves to B, finds A before that and stops with
                // B. It needs best to differ from here, which the condition above sees to.
                int32_t next = best;
                while (reach_.prev[static_cast<std::size_t>(next)] != here)
                    next = reach_.prev[static_cast<std::size_t>(next)];
                // A step whose leavePrev is above zero is not to be taken yet. He then lines up in
                // his cell below, and the whole question is asked afresh in the next frame.
                if (reach_.leavePrev[static_cast<std::size_t>(next)] <= 0) {
                    push(pad, directionTo(here, next));
                    return;
                }
            }
            toLines(me, pad);
            return;
        }
        toLines(me, pad);
        // The cheap test comes first: the two planner questions are asked only when somebody
        // stands in reach. Button 0 lays a bomb and button 1 sets a remote one off.
        if (lineup == Lineup::Bomber && enemyInLine(me, me.blastRange) &&
            planner_.dropLeavesEscape(view_, here, walker) && twoWaysOut(me, walker)) {
            press(pad, 0);
            if (verbose)
                personDropField = fieldText();
        }
        if (lineup == Lineup::Camper)
            camp(me, walker, pad);
    }

private:
    static int32_t FrameMs() { return frameMs; }

    // As a person bombs: not from a dead end, nor where the one way out
    // leads past another player, who may shut it with a bomb of his own.
    bool twoWaysOut(const Player& me, const CpuPlanner::Walker& walker)
    {
        // Works on a copy with its own danger and reach maps, so that the imagined bomb never
        // shows in what steer has already worked out from view_.
        whatIf_ = view_;
        const int32_t here = walker.startCell;
        // The bomb has to be entered twice: as a code on the grid, and in the list with its range
        // and fuse.
        whatIf_.codes[static_cast<std::size_t>(here)] = CellCode::Bomb;
        CpuView::SeenBomb bomb;
        bomb.col = me.col;
        bomb.row = me.row;
        bomb.range = me.blastRange;
        bomb.owner = me.id;
        bomb.fuseLeftMs = timing::FuseMs;
        whatIf_.bombs.push_back(bomb);
        CpuPlanner::assess(whatIf_, FrameMs(), whatIfDanger_, scratch_);
        CpuPlanner::reach(whatIf_, whatIfDanger_, walker, whatIfReach_, scratch_);
        // One bit per direction of the first step. Many cells lie behind the same first step, so
        // cells are not counted: twenty of them all reached by going left still make one way out.
        uint32_t firstSteps = 0;
        for (int32_t c = 0; c < CellCount; ++c) {
            // A cell reached 500 ms before the fuse runs out is passed over, since 600 ms must be
            // left. Only cells that the walk reached may get past these tests, because the loop
            // below follows prev back until it meets his own cell.
            const int32_t ta = whatIfReach_.arrive[static_cast<std::size_t>(c)];
            if (c == here || ta >= timing::FuseMs - EscapeSpareMs ||
                !CpuPlanner::safeToStay(whatIfDanger_, c, ta, walker))
                continue;
            int32_t first = c;
            while (whatIfReach_.prev[static_cast<std::size_t>(first)] != here)
                first = whatIfReach_.prev[static_cast<std::size_t>(first)];
            // Somebody standing on the first cell of the way or right beside it rules out that
            // way; he may still leave in another direction.
            bool crowded = false;
            for (const Player& p : match.playerRoster.players)
                crowded = crowded ||
                          (p.id != me.id && p.inPlay && !p.dying &&
                           std::abs(p.col - CpuView::columnOf(first)) + std::abs(p.row - CpuView::rowOf(first)) <= 1);
            if (!crowded)
                firstSteps |= 1u << static_cast<uint32_t>(directionTo(here, first));
        }
        // Left and up set bits 0 and 2, which makes 5 with two bits set, and that is enough. Left
        // alone makes 1 and is refused.
        return __builtin_popcount(firstSteps) >= 2;
    }

    // Goes round three states: no bomb of his own ticking, so lay one; a bomb waiting with nobody
    // in its lines; somebody in its lines, so set it off after the reaction time. Steer calls it
    // only while his cell is out of danger.
    void camp(const Player& me, const CpuPlanner::Walker& walker, JoypadState& pad)
    {
        // A bomb that is already blasting does not count, so the next one may be laid while the
        // last still burns. The pointer is used within this call only, as the list may change in
        // the next frame.
        const Bomb* own = nullptr;
        for (const Bomb& b : match.fieldObjects.remoteBombs)
            if (b.owner == me.id && b.phase == BombPhase::Ticking)
                own = &b;
        if (own == nullptr) {
            watching_ = false;
            if (planner_.dropLeavesEscape(view_, walker.startCell, walker))
                press(pad, 0);
            return;
        }
        bool inLine = false;
        for (const Player& p : match.playerRoster.players)
            inLine = inLine || (p.id != me.id && p.inPlay && !p.dying && inLinesOf(*own, p.col, p.row));
        // When the target leaves the lines, or he stands in them himself, the watch is dropped and
        // the reaction time starts again from nothing the next time.
        if (!inLine || inLinesOf(*own, me.col, me.row)) {
            watching_ = false;
            return;
        }
        if (!watching_) {
            watching_ = true;
            seenInLineSince_ = Clock::tick();
        }
        // The clock moves in whole frames, so the press comes at the first frame at or past 250
        // ms: at 256 ms with frames of 16 ms (16 of them) and also with frames of 8 ms (32 of
        // them).
        if (ticksBetween(seenInLineSince_, Clock::tick()) >= static_cast<int32_t>(CamperReactionMs))
            press(pad, 1);
    }

    // lineHits begins one cell out, so another player on the same cell as him is not in line.
    static bool enemyInLine(const Player& me, int32_t range)
    {
        for (const Player& p : match.playerRoster.players)
            if (p.id != me.id && p.inPlay && !p.dying) {
                if (lineHits(me.col, me.row, p.col, p.row, range))
                    return true;
            }
        return false;
    }

    // Sets pressed_ as well, which makes the next call of steer let go. Buttons written to the pad
    // without it could stay down from one frame to the next.
    void press(JoypadState& pad, int button)
    {
        pad.buttons[button] = KeyDown;
        pressed_ = true;
    }

    // Tilts the pad fully along one axis: a step of one column to the left gives x = -1000 and y =
    // 0. A negative direction, the answer of directionTo for cells that are not neighbours, leaves
    // the pad as it is.
    static void push(JoypadState& pad, int32_t dir)
    {
        if (dir < 0)
            return;
        pad.x = gridSteps[static_cast<std::size_t>(dir)].dc * 1000;
        pad.y = gridSteps[static_cast<std::size_t>(dir)].dr * 1000;
    }

    static int32_t directionTo(int32_t from, int32_t to)
    {
        const int32_t dc = CpuView::columnOf(to) - CpuView::columnOf(from);
        const int32_t dr = CpuView::rowOf(to) - CpuView::rowOf(from);
        for (std::size_t d = 0; d < gridSteps.size(); ++d)
            if (gridSteps[d].dc == dc && gridSteps[d].dr == dr)
                return static_cast<int32_t>(d);
        return -1;
    }

    // Brings him back to the exact standing place of his cell, columns first and then rows, one
    // axis a frame. The directions 0 to 3 used here are left, right, up and down and must agree
    // with the order of gridSteps.
    static void toLines(const Player& p, JoypadState& pad)
    {
        const double dx = cellLeft(p.col) - p.x;
        const double dy = standTop(p.row) - p.y;
        // Offsets up to one frame's walk, and at least 1, are left alone, or he would overshoot
        // and swing to and fro. At speed 2 an offset of 1.5 is ignored and one of 3 is walked off.
        const double near = std::max(p.speed, 1.0);
        if (std::abs(dx) > near)
            push(pad, dx < 0 ? 0 : 1);
        else if (std::abs(dy) > near)
            push(pad, dy < 0 ? 2 : 3);
    }

public:
    // Shared by steer and by pinned, and set by playMatch before the first frame of a match, so
    // the starting value below does not reach a measured one.
    static int32_t frameMs;

private:
    CpuView view_;
    CpuPlanner planner_;
    CpuPlanner::DangerMap danger_{};
    CpuPlanner::Reach reach_{};
    CpuPlanner::Scratch scratch_;
    // The second set of view and maps belongs to twoWaysOut. scratch_ is shared by both sets,
    // since nothing in it has to outlast a call here.
    CpuView whatIf_;
    CpuPlanner::DangerMap whatIfDanger_{};
    CpuPlanner::Reach whatIfReach_{};
    bool pressed_ = false;
    bool watching_ = false;
    // Means something only while watching_ is set.
    uint32_t seenInLineSince_ = 0;
};

int32_t Person::frameMs = 16;

// Walks outward in every direction of gridSteps and ends a line at the edge, a pillar or a soft
// block; bombs do not end it. From column 2 with range 3 and a pillar in column 4, column 5 of
// that row is not hit although it is three cells away.
bool lineHits(int32_t col, int32_t row, int32_t tc, int32_t tr, int32_t range)
{
    for (const GridStep& s : gridSteps)
        for (int32_t i = 1; i <= range; ++i) {
            const int32_t c = col + s.dc * i;
            const int32_t r = row + s.dr * i;
            if (!insideGrid(c, r))
                break;
            const CellCode code = match.arena.grid.codeAt(c, r);
            if (code == CellCode::Pillar || code == CellCode::SoftBlock)
                break;
            if (c == tc && r == tr)
                return true;
        }
    return false;
}

bool inLinesOf(const Bomb& b, int32_t col, int32_t row)
{
    // lineHits leaves out the cell it starts from, so the bomb's own cell is asked about
    // separately.
    return (b.col == col && b.row == row) || lineHits(b.col, b.row, col, row, b.range);
}
Person person;

// What each computer player did lately, for standing still and turning back.
struct Track {
    double x = 0.0;
    double y = 0.0;
    int32_t cell = -1;
    // The cell he was in before the present one, or -1 until he has changed cells; leftBeforeAt is
    // when he left it.
    int32_t cellBefore = -1;
    uint32_t leftBeforeAt = 0;
    // False until one frame of him in play has been stored, so that the first frame is not
    // compared with a position he never had.
    bool seen = false;
    int32_t stillMs = 0;
};

// No walk from his cell leads to a cell out of every blast, now or to come,
// without meeting a blast on the way: every way out burns, though his own
// cell does not.
bool pinned(const Player& p, const CpuPlanner::DangerMap& danger)
{
    // The search goes no further than this many steps, so a way out that is longer counts as none.
    constexpr int32_t LookCells = 8;
    // The time for one cell, rounded up to whole frames. At speed 1.5 it is 16 / 1.5 = 10.7, so 11
    // frames, or 176 ms with frames of 16 ms. The floor of 0.1 keeps a speed of zero from
    // dividing.
    const int32_t cellMs = static_cast<int32_t>(
                               std::ceil(16.0 / std::max(p.slowed ? timing::SlowedSpeed : p.speed, 0.1))) *
                           Person::frameMs;
    // A breadth-first search. steps holds the number of steps to a cell and doubles as the mark
    // that it was seen, with -1 for not yet; a cell is queued at most once, so CellCount places
    // are enough.
    std::array<int8_t, CellCount> steps;
    steps.fill(-1);
    std::array<int32_t, CellCount> queue{};
    std::size_t head = 0;
    std::size_t tail = 0;
    const int32_t start = CpuView::cellAt(p.col, p.row);
    steps[static_cast<std::size_t>(start)] = 0;
    queue[tail++] = start;
    while (head < tail) {
        const int32_t u = queue[head++];
        const int32_t k = steps[static_cast<std::size_t>(u)];
        // His own cell is left out because playMatch asks only when it is clear; counting it would
        // make the answer false every time.
        if (u != start && !danger[static_cast<std::size_t>(u)].any())
            return false;
        if (k >= LookCells)
            continue;
        for (const GridStep& s : gridSteps) {
            const int32_t c = CpuView::columnOf(u) + s.dc;
            const int32_t r = CpuView::rowOf(u) + s.dr;
            if (!insideGrid(c, r))
                continue;
            const int32_t v = CpuView::cellAt(c, r);
            const CellCode code = match.arena.grid.codeAt(c, r);
            if (steps[static_cast<std::size_t>(v)] >= 0 || code == CellCode::Pillar || code == CellCode::SoftBlock ||
                code == CellCode::Bomb || isBlast(code))
                continue;
            // In it from half a step before he arrives to half a step after.
            const int32_t arrive = (k + 1) * cellMs;
            // A cell in a remote bomb's lines is refused whatever the time of arrival, as that
            // bomb goes off when its owner presses and not at a moment that could be compared.
            const CpuPlanner::Danger& d = danger[static_cast<std::size_t>(v)];
            if (d.remoteLine || d.overlaps(arrive - cellMs, arrive + cellMs))
                continue;
            steps[static_cast<std::size_t>(v)] = static_cast<int8_t>(k + 1);
            queue[tail++] = v;
        }
    }
    return true;
}

// The fields of the first few times one stood still for a second with a
// bomb in hand, told with -v.
int dumps = 0;

// Changes when a bomb is laid, a blast starts or ends, or an item comes or goes.
std::size_t fieldLook()
{
    // A number to be compared with the last frame's and nothing more; it may wrap round. A bomb at
    // 3,4 enters as (3 * 64 + 4) * 2 = 392 and as 393 once it blasts, so the lowest bit is kept
    // for the phase.
    std::size_t look = match.arena.items.size() * 7919u;
    for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                             &match.fieldObjects.remoteBombs, &match.fieldObjects.mines})
        for (const Bomb& b : *list)
            look = look * 31u + static_cast<std::size_t>(b.col * 64 + b.row) * 2u +
                   (b.phase == BombPhase::Blasting ? 1u : 0u);
    for (const FallingBomb& b : match.fieldObjects.fallingBombs)
        look = look * 31u + (b.phase == BombPhase::Blasting ? 1u : 0u);
    return look;
}

int personDumps = 0;
// Draws the field in layers: the grid's code first, then v for a hurry bomb still in the air, then
// the player's number, which hides the other two.
std::string fieldText()
{
    std::string out;
    char head[64];
    std::snprintf(head, sizeof head, "  t=%u\n", Clock::tick());
    out += head;
    for (int r = 0; r < GridRows; ++r) {
        std::string line = "  ";
        for (int c = 0; c < GridColumns; ++c) {
            // The string is indexed by the number of the cell code, so its characters must follow
            // the order of that enumeration and cover all of it. dumpField uses the same string.
            char ch = ".#SBM*-+I"[static_cast<int>(match.arena.grid.codeAt(c, r))];
            for (const FallingBomb& b : match.fieldObjects.fallingBombs)
                if (b.falling && b.col == c && b.row == r)
                    ch = 'v';
            for (const Player& p : match.playerRoster.players)
                if (p.inPlay && !p.dying && p.col == c && p.row == r)
                    ch = static_cast<char>('0' + p.id);
            line += ch;
        }
        out += line + "\n";
    }
    return out;
}

// Prints the field beside the danger map of the player's planner, cell for cell. It serves deaths
// as well as long stands, so the word STILL at its head does not tell which of them it was.
void dumpField(const Player& who, const CpuPlayer& cpu)
{
    const CpuPlanner::Plan& plan = cpu.plan();
    std::printf("STILL player %d at %d,%d aim %d path %zu bombs out %d t=%u\n", who.id, who.col, who.row,
                static_cast<int>(plan.aim), plan.path.size(), match.fieldObjects.bombsOutOf(who.id), Clock::tick());
    for (int r = 0; r < GridRows; ++r) {
        std::string line;
        for (int c = 0; c < GridColumns; ++c) {
            char ch = ".#SBM*-+I"[static_cast<int>(match.arena.grid.codeAt(c, r))];
            for (const Player& p : match.playerRoster.players)
                if (p.inPlay && !p.dying && p.col == c && p.row == r)
                    ch = static_cast<char>('0' + p.id);
            line += ch;
        }
        line += "   ";
        for (int c = 0; c < GridColumns; ++c) {
            const auto& d = cpu.planner().danger()[static_cast<std::size_t>(CpuView::cellAt(c, r))];
            // R marks a remote bomb's lines and goes before n, a cell not to stay on. A digit is
            // the earliest danger in half seconds, at most 9: 1700 ms gives 1700 / 500 = 3.
            char ch = '.';
            if (d.remoteLine)
                ch = 'R';
            else if (d.noStay)
                ch = 'n';
            else if (d.any())
                ch = static_cast<char>('0' + std::min(d.earliest() / 500, 9));
            line += ch;
        }
        std::printf("  %s\n", line.c_str());
    }
}

// Plays one match from its seed to the result and adds what it saw to t. In each frame the clock
// is moved, the pad written and the game run, and only then is the field compared with what was
// stored in the frame before.
void playMatch(Lineup lineup, CpuLevel level, uint32_t seed, uint32_t frameMsValue, Tally& t)
{
    // The field and the computer players draw from separate generators, all fixed by the match's
    // seed. Seed 7 gives the four players 217, 218, 219 and 220.
    match.random.seed(seed);
    for (std::size_t k = 0; k < match.cpuPlayers.size(); ++k)
        match.cpuPlayers[k].seed(seed * 31u + static_cast<uint32_t>(k));
    // This line-up takes no notice of level: all four are set to normal, and slot 1 alone is
    // raised to hard after newGame.
    match.options.cpuLevel = lineup == Lineup::HardVsNormal ? CpuLevel::Normal : level;
    newGame(match);
    if (lineup == Lineup::HardVsNormal)
        match.cpuPlayers[0].setLevel(CpuLevel::Hard);
    match.scene.restore(SceneState::Intro);
    person.reset();
    for (auto& r : recent)
        r.clear();
    laidRemotes.clear();
    Person::frameMs = static_cast<int32_t>(frameMsValue);
    std::array<Track, 4> tracks{};
    // Dying lasts more than one frame, so a death is counted only where dying is set now and was
    // not in the frame before.
    std::vector<bool> wasDying(match.playerRoster.players.size(), false);
    bool armed = false;
    int playFrames = 0;
    std::size_t lastLook = 0;
    uint32_t lastEventAt = 0;
    // Stops a match that never reaches its result. The sum is 198600 ms, which makes 12412 frames
    // of 16 ms or 24825 of 8 ms.
    const long frameLimit = (3600 + 5000 + 190000) / static_cast<long>(frameMsValue);
    for (long f = 0; f < frameLimit && !match.scene.is(SceneState::Result); ++f) {
        Clock::advance(frameMsValue);
        // Read before the game runs, so the frame that switches to Play is not counted and the one
        // that leaves it is.
        const bool playing = match.scene.is(SceneState::Play);
        if (playing && scripted(lineup)) {
            // The remote bombs are given once, in the first frame of play. Whatever kind he holds
            // later in the match is left to the game.
            if (!armed && lineup == Lineup::Camper)
                match.playerRoster.players[0].bombKind = BombKind::Remote;
            armed = true;
            person.steer(lineup, script.joypads[0]);
        } else {
            script.joypads[0] = JoypadState{};
        }
        runFrame(match, inputSystem, Clock::tick());
        if (!playing)
            continue;
        ++playFrames;
        // With frames of 16 ms this is every 12th frame, 192 ms apart; with 8 ms every 25th. The
        // longest frame main accepts, 100 ms, gives 2, so the divisor is never zero.
        if (verbose && playFrames % (200 / static_cast<int>(frameMsValue)) == 0) {
            personFrames.push_back(fieldText());
            if (personFrames.size() > 4)
                personFrames.erase(personFrames.begin());
        }
        // lastEventAt is brought up to date before the players are looked at, because the test for
        // an idle turn back below compares against it.
        const std::size_t look = fieldLook();
        if (look != lastLook)
            lastEventAt = Clock::tick();
        lastLook = look;
        // Kicks are recognised by their sound effect, which does not say who kicked, so those of
        // the scripted person are counted too.
        for (const FrameSounds::Event& e : match.sounds.events())
            t.kicks += e.kind == FrameSounds::Event::Kind::Effect && e.id == SoundEffect::BombKicked ? 1 : 0;
        const uint32_t now = Clock::tick();
        // runFrame was given this same tick, so a bomb stamped with it was laid in this frame.
        // That is what makes each bomb count once although the lists are gone through in every
        // frame.
        for (const auto* list : {&match.fieldObjects.mines, &match.fieldObjects.remoteBombs})
            for (const Bomb& b : *list)
                if (b.placedAt == now && b.owner >= 1 && isComputer(lineup, static_cast<std::size_t>(b.owner - 1)))
                    (list == &match.fieldObjects.mines ? t.mines : t.remotes) += 1;
        if (scripted(lineup))
            for (const auto* list :
                 {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs, &match.fieldObjects.remoteBombs})
                for (const Bomb& b : *list)
                    t.personBombs += b.placedAt == now && b.owner == 1 ? 1 : 0;
        // Taken before the deaths below are judged, so that blame has the field as it was at the
        // victim's last drop.
        if (verbose)
            for (const auto* list : {&match.fieldObjects.normalBombs, &match.fieldObjects.piercingBombs,
                                     &match.fieldObjects.remoteBombs, &match.fieldObjects.mines})
                for (const Bomb& b : *list)
                    if (b.placedAt == now && b.owner >= 1 && b.owner <= 4)
                        dropFields[static_cast<std::size_t>(b.owner - 1)] = fieldText();
        if (verbose)
            for (const Bomb& b : match.fieldObjects.remoteBombs)
                if (b.placedAt == now) {
                    // Notes who was already in the lines of a new remote bomb, and what he was
                    // doing. If he is caught later, blame uses it to tell a trap from a player who
                    // walked in.
                    LaidRemote l{b.col, b.row, b.placedAt, 0, {}, {}, {}};
                    for (const Player& p : match.playerRoster.players)
                        if (p.id != b.owner && p.inPlay && !p.dying && inLinesOf(b, p.col, p.row)) {
                            l.inLinesWhenLaid |= 1u << p.id;
                            const CpuPlayer& cpu = match.cpuPlayers[static_cast<std::size_t>(p.id - 1)];
                            l.aim[static_cast<std::size_t>(p.id)] = static_cast<int8_t>(cpu.plan().aim);
                            l.distance[static_cast<std::size_t>(p.id)] = static_cast<int8_t>(std::abs(p.col - b.col) +
                                                                                             std::abs(p.row - b.row));
                            l.wasExposed[static_cast<std::size_t>(p.id)] = cpu.planner().exposedCell(
                                                                               CpuView::cellAt(p.col, p.row))
                                                                               ? 1
                                                                               : 0;
                        }
                    laidRemotes.push_back(l);
                }
        for (std::size_t i = 0; i < match.playerRoster.players.size(); ++i) {
            const Player& p = match.playerRoster.players[i];
            if (!isComputer(lineup, i)) {
                if (p.dying && !wasDying[i]) {
                    // blame counts deaths of computer players, so the person's death is judged
                    // into a tally of its own and its causes are then copied into the person
                    // fields of t.
                    Tally caught;
                    blame(p, caught);
                    // The three reports share one limit of eight. Their causes exclude one
                    // another, so a death prints at most one of them.
                    if (verbose && caught.ownBomb == 0 && caught.hurry == 0 && personDumps++ < 8) {
                        std::printf("PERSON CAUGHT at %d,%d\n", p.col, p.row);
                        for (const std::string& frameText : personFrames)
                            std::printf("%s", frameText.c_str());
                    }
                    if (verbose && caught.hurry > 0 && personDumps++ < 8) {
                        std::printf("PERSON HURRY at %d,%d (v: a hurry bomb still falling)\n", p.col, p.row);
                        for (const std::string& frameText : personFrames)
                            std::printf("%s", frameText.c_str());
                    }
                    if (verbose && caught.ownBomb > 0 && personDumps++ < 8)
                        std::printf("PERSON OWN at %d,%d t=%u; at his drop:\n%s  now:\n%s", p.col, p.row, Clock::tick(),
                                    personDropField.c_str(), fieldText().c_str());
                    t.personDeaths += 1;
                    t.personOwn += caught.ownBomb;
                    t.personRemote += caught.othersRemote;
                    t.personHurry += caught.hurry;
                }
                wasDying[i] = p.dying;
                continue;
            }
            // Comes before the plan of this frame is added to recent, so the lines printed for a
            // death are the plans that led up to it.
            if (p.dying && !wasDying[i])
                blame(p, t);
            wasDying[i] = p.dying;
            if (verbose) {
                const std::string line = describe(p, match.cpuPlayers[i].plan());
                auto& r = recent[i];
                // Compares from the first ')' on, leaving out the time and position in front of
                // it, so a new line is kept only when the aim or the path has changed. The last
                // twelve are held.
                if (r.empty() || r.back().substr(r.back().find(')')) != line.substr(line.find(')')))
                    r.push_back(line);
                if (r.size() > 12)
                    r.erase(r.begin());
            }
            Track& tr = tracks[i];
            // Forgetting that he was seen keeps a gap in play from being taken for a move or a
            // step once he is watched again.
            if (!p.inPlay || p.dying || p.isWinner) {
                tr.seen = false;
                continue;
            }
            const int32_t cell = CpuView::cellAt(p.col, p.row);
            if (tr.seen) {
                // Exact comparison is right here: a player who was not moved keeps the very same
                // numbers.
                const bool still = p.x == tr.x && p.y == tr.y;
                const auto& danger = match.cpuPlayers[i].planner().danger();
                // Standing is judged only where his own cell is out of danger; the steps and turns
                // back further down are counted in danger too.
                if (!danger[static_cast<std::size_t>(cell)].any()) {
                    t.openFrames += 1;
                    if (pinned(p, danger)) {
                        t.pinnedFrames += 1;
                        t.pinnedStillFrames += still ? 1 : 0;
                    }
                    if (!still && tr.stillMs > 0) {
                        // How long the stand that ends here lasted: many short
                        // ones are slow thinking, few long ones waiting.
                        std::size_t band = 0;
                        // A stand of 480 ms passes 50, 150 and 400 but not 1000, so it lands in
                        // band 3. With frames of 16 ms it adds 480 / 16 = 30, because the bands
                        // hold frames and not stands.
                        while (band + 1 < t.stillRuns.size() && tr.stillMs > StillRunBandsMs[band])
                            ++band;
                        t.stillRuns[band] += tr.stillMs / static_cast<int32_t>(frameMsValue);
                    }
                    tr.stillMs = still ? tr.stillMs + static_cast<int32_t>(frameMsValue) : 0;
                    // The window is one frame wide, so a stand is told once, as it passes a
                    // second: with frames of 16 ms at 1008 and no more at 1024.
                    if (verbose && tr.stillMs >= 1000 && tr.stillMs < 1000 + static_cast<int32_t>(frameMsValue) &&
                        dumps < 8 && match.fieldObjects.bombsOutOf(p.id) < p.bombCapacity) {
                        ++dumps;
                        dumpField(p, match.cpuPlayers[i]);
                    }
                    if (match.fieldObjects.bombsOutOf(p.id) < p.bombCapacity) {
                        t.armedFrames += 1;
                        t.armedStillFrames += still ? 1 : 0;
                    }
                    if (still) {
                        t.stillFrames += 1;
                        const CpuPlanner::Plan& plan = match.cpuPlayers[i].plan();
                        t.stillByAim[static_cast<std::size_t>(plan.aim)] += 1;
                        // A path of one cell or none leads nowhere, so he counts as having
                        // arrived.
                        const bool atGoal = plan.path.size() <= 1 || plan.path.back() == cell;
                        t.stillAtGoal += atGoal ? 1 : 0;
                        const bool inHand = match.fieldObjects.bombsOutOf(p.id) < p.bombCapacity;
                        t.stillHow[static_cast<std::size_t>(plan.aim)][!atGoal ? 0 : inHand ? 1 : 2] += 1;
                    }
                }
                if (cell != tr.cell) {
                    t.steps += 1;
                    // Say he leaves A for B at tick 5000, which stores A and 5000. Back in A at
                    // 5400, he has been away 400 ms and it counts. B is then the cell before, so
                    // going to B again soon counts as well.
                    if (cell == tr.cellBefore &&
                        ticksBetween(tr.leftBeforeAt, now) < static_cast<int32_t>(TurnBackWindowMs)) {
                        t.turnBacks += 1;
                        // Nothing came or went on the field since he left it.
                        const bool idle = ticksBetween(tr.leftBeforeAt, lastEventAt) < 0;
                        // idle needs the last change to lie strictly before he left; one in the
                        // very frame he left already gives him a reason to turn.
                        t.idleTurnBacks += idle ? 1 : 0;
                        if (verbose && idle && backDumps++ < 10) {
                            std::printf("TURNBACK player %d to %d,%d\n", p.id, p.col, p.row);
                            for (const std::string& line : recent[i])
                                std::printf("    %s\n", line.c_str());
                        }
                    }
                    // Stored after the test above, which still needs the cell and the time of the
                    // step before this one.
                    tr.cellBefore = tr.cell;
                    tr.leftBeforeAt = now;
                }
            }
            tr.x = p.x;
            tr.y = p.y;
            tr.cell = cell;
            tr.seen = true;
        }
    }
    t.matches += 1;
    t.playSeconds += playFrames * static_cast<double>(frameMsValue) / 1000.0;
    // The winner comes as a slot counted from 0, so 0 is slot 1. A value outside the seated
    // players means that nobody won.
    const int winner = match.playerRoster.winner();
    if (winner >= 0 && winner < match.seating.totalPlayers) {
        t.wonBeforeTime += 1;
        t.slotOneWins += winner == 0 ? 1 : 0;
    }
}

// A percentage, and 0 where there is nothing to take a share of, as in a row without deaths.
double share(long part, long whole)
{
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// Cuts the text at its commas and ends the program with code 2 at the first item that parse
// refuses. For "8,16" start goes 0, 2 and then 5, past the length of 4. A comma at the end leaves
// an empty last item, which is passed to parse like the others.
template <typename T, typename Parse>
std::vector<T> listOf(const char* text, Parse&& parse)
{
    std::vector<T> out;
    std::string s = text;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t comma = std::min(s.find(',', start), s.size());
        T value{};
        if (!parse(s.substr(start, comma - start), value)) {
            std::fprintf(stderr, "bad list item in %s\n", text);
            std::exit(2);
        }
        out.push_back(value);
        start = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    int matches = 300;
    uint32_t firstSeed = 1;
    std::vector<uint32_t> frames{8, 16};
    std::vector<CpuLevel> levels{CpuLevel::Easy, CpuLevel::Normal, CpuLevel::Hard};
    std::vector<Lineup> lineups;
    for (const LineupName& l : lineupNames)
        lineups.push_back(l.lineup);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Null after the last argument, so an option that lacks its value matches none of the
        // branches that need one and ends in the usage text.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "-v") {
            verbose = true;
        } else if (arg == "--matches" && value != nullptr) {
            matches = std::atoi(value), ++i;
        } else if (arg == "--seed" && value != nullptr) {
            firstSeed = static_cast<uint32_t>(std::strtoul(value, nullptr, 10)), ++i;
        } else if (arg == "--frame-ms" && value != nullptr) {
            frames = listOf<uint32_t>(value, [](const std::string& s, uint32_t& v) {
                v = static_cast<uint32_t>(std::atoi(s.c_str()));
                // The lower limit keeps playMatch from dividing by zero in its frame limit, the
                // upper one from a zero divisor in its 200 ms snapshots. Text that is no number
                // becomes 0 and is refused.
                return v >= 1 && v <= 100;
            });
            ++i;
        } else if (arg == "--levels" && value != nullptr) {
            levels = listOf<CpuLevel>(value, [](const std::string& s, CpuLevel& v) {
                const auto level = cpuLevelNamed(s);
                v = level.value_or(CpuLevel::Normal);
                return level.has_value();
            });
            ++i;
        } else if (arg == "--lineups" && value != nullptr) {
            lineups = listOf<Lineup>(value, [](const std::string& s, Lineup& v) {
                for (const LineupName& l : lineupNames)
                    if (s == l.name) {
                        v = l.lineup;
                        return true;
                    }
                return false;
            });
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--matches N] [--seed S] [--frame-ms 8,16] [--levels easy,normal,hard] "
                         "[--lineups cpu4,still,dodger,bomber,camper,hard1] [-v]\n",
                         argv[0]);
            return 2;
        }
    }
    // The scripted pads and the manual clock are put in place before the input system is set up,
    // and time then moves only where playMatch advances it.
    InputDevices::useScript(&script);
    Clock::useManualTime(1000000);
    if (!renderer.loadTextures() || !inputSystem.init()) {
        std::fprintf(stderr, "run from the build folder, beside img/\n");
        return 1;
    }
    std::printf(
        "%d matches a row from seed %u. Deaths are the computer players'; still is the share of their time\n"
        "standing still outside danger, free the same leaving out the time when every way to a cell out of\n"
        "all blasts meets a blast on the way (pinned between blasts), armed the same as still while they have a bomb\n"
        "in hand; back is the share of their steps back into the cell left less than 1 s before, idle the\n"
        "same with nothing laid, blasting or taken on the field meanwhile; kicks, mines and remote bombs\n"
        "are per match.\n\n",
        matches, firstSeed);
    std::printf("%-3s %-7s %-7s %7s %7s %6s %7s %7s %7s %6s %6s %6s %6s %6s %6s %6s %6s %7s\n", "ms", "lineup", "level",
                "won<t", "slot1", "deaths", "own", "remote", "hurry", "still", "free", "armed", "back", "idle", "kicks",
                "mines", "remote", "length");
    for (const uint32_t frameMs : frames)
        for (const Lineup lineup : lineups)
            for (const CpuLevel level : levels) {
                // The levels do not change this line-up, so it runs for the first of them only
                // instead of repeating the same row.
                if (lineup == Lineup::HardVsNormal && level != levels.front())
                    continue;
                match.seating.totalPlayers = 4;
                match.seating.keyboardPlayers = 0;
                match.seating.joypadCount = scripted(lineup) ? 1 : 0;
                match.seating.computerPlayers = scripted(lineup) ? 3 : 4;
                // The number of scripted pads follows the seating, and the input system is set up
                // again after each change of it.
                script.joypadCount = match.seating.joypadCount;
                inputSystem.init();
                Tally t;
                // Every row starts from the same first seed, so line-ups, levels and frame lengths
                // are compared over the same run of seeds.
                for (int m = 0; m < matches; ++m)
                    playMatch(lineup, level, firstSeed + static_cast<uint32_t>(m), frameMs, t);
                const char* name = "";
                for (const LineupName& l : lineupNames)
                    name = l.lineup == lineup ? l.name : name;
                // "free" takes the pinned frames out of both sides: 300 still of 1000 open frames
                // is 30.0%, but with 200 pinned, 150 of them still, it is 150 of 800, or 18.8%.
                // The level's name is a temporary string that lasts until the call has returned.
                std::printf("%-3u %-7s %-7s %6.1f%% %6.1f%% %6d %6.1f%% %6.1f%% %6.1f%% %5.1f%% %5.1f%% %5.1f%% "
                            "%5.1f%% %5.1f%% %6.2f %6.2f %6.2f %6.1fs\n",
                            frameMs, name,
                            lineup == Lineup::HardVsNormal ? "h/n" : std::string(cpuLevelName(level)).c_str(),
                            share(t.wonBeforeTime, t.matches), share(t.slotOneWins, t.matches), t.deaths,
                            share(t.ownBomb, t.deaths), share(t.othersRemote, t.deaths), share(t.hurry, t.deaths),
                            share(t.stillFrames, t.openFrames),
                            share(t.stillFrames - t.pinnedStillFrames, t.openFrames - t.pinnedFrames),
                            share(t.armedStillFrames, t.armedFrames), share(t.turnBacks, t.steps),
                            share(t.idleTurnBacks, t.steps), static_cast<double>(t.kicks) / t.matches,
                            static_cast<double>(t.mines) / t.matches, static_cast<double>(t.remotes) / t.matches,
                            t.playSeconds / std::max(t.matches, 1));
                if (scripted(lineup))
                    std::printf("    the person was caught in %d of the matches: %d by his own bomb, %d by another's "
                                "remote bomb, %d by the hurry; his %ld bombs caught %d computer players\n",
                                t.personDeaths, t.personOwn, t.personRemote, t.personHurry, t.personBombs, t.bySlotOne);
                if (verbose) {
                    std::printf("    remote deaths: %ld in its lines when it was laid, %ld walked in; by age (250 ms "
                                "bands):",
                                remoteTrapped, remoteWalkedIn);
                    for (const long n : remoteAgeBands)
                        std::printf(" %ld", n);
                    std::printf("\n");
                    std::printf("    trapped by distance (aims stay/escape/item/drop/hunt/kick):");
                    for (std::size_t d = 0; d < trappedBy.size(); ++d) {
                        std::printf(" d%zu:", d);
                        for (const long n : trappedBy[d])
                            std::printf("%ld/", n);
                    }
                    std::printf(" seen as exposed %ld\n", trappedExposed);
                    std::printf(
                        "    slot 1 caught by his own bomb %ld, a remote bomb %ld, the hurry %ld, another's bomb %ld\n",
                        slotOneCaught[0], slotOneCaught[1], slotOneCaught[2], slotOneCaught[3]);
                    // These counts are kept outside the tally, so they must be set back here, or
                    // the next row would include the matches of this one.
                    slotOneCaught.fill(0);
                    trappedExposed = 0;
                    for (auto& row : trappedBy)
                        row.fill(0);
                    remoteTrapped = remoteWalkedIn = 0;
                    remoteAgeBands.fill(0);
                    static const char* aims[] = {"stay", "escape", "item", "drop", "hunt", "kick"};
                    std::printf("    standing still by aim:");
                    // Shares of all frames outside danger, not of the still ones, so the six add
                    // up to the "still" column.
                    for (std::size_t a = 0; a < t.stillByAim.size(); ++a)
                        std::printf(" %s %.1f%%", aims[a], share(t.stillByAim[a], t.openFrames));
                    std::printf("; at the goal %.1f%%\n", share(t.stillAtGoal, t.openFrames));
                    std::printf("    standing still by the length of the stand (up to 50, 150, 400, 1000, 3000 ms, "
                                "longer):");
                    for (const long n : t.stillRuns)
                        std::printf(" %.1f%%", share(n, t.openFrames));
                    std::printf("\n");
                    std::printf("    by aim, on the way / at the goal armed / at the goal unarmed:");
                    for (std::size_t a = 0; a < t.stillHow.size(); ++a)
                        std::printf(" %s %.1f/%.1f/%.1f", aims[a], share(t.stillHow[a][0], t.openFrames),
                                    share(t.stillHow[a][1], t.openFrames), share(t.stillHow[a][2], t.openFrames));
                    std::printf("\n");
                }
                // A row may take long to play, so it is handed over at once, even when the output
                // goes to a file or a pipe.
                std::fflush(stdout);
            }
    InputDevices::useScript(nullptr);
    return 0;
}
