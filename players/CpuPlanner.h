#pragma once
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "players/CpuStyle.h"
#include "players/CpuView.h"

// A computer player's thinking on the grid: when a blast can be in each
// cell, how soon each cell can be reached without being caught on the way,
// and where to go next and whether to drop a bomb there.
class CpuPlanner {
public:
    // A remote bomb that has lain this long is set off whoever it catches:
    // so its owner plays, and so the others, who have learnt it, expect.
    static constexpr int32_t RemoteLyingMs = 2500;

    // The times (ms from now) between which a blast may lie in a cell: a
    // fire burning now and a bomb's blast to come are kept apart, so that a
    // walker may pass between them.
    struct Danger {
        struct Span {
            int32_t from;
            int32_t to;
        };
        std::array<Span, 3> spans{};
        int32_t count = 0;
        // In the blast of a remote bomb: it may go off at any moment, so he
        // must not stay there, but passing through beats standing still. (His
        // own goes off only once he is out of it.)
        bool noStay = false;
        // In the lines of another's remote bomb that its owner can still set
        // off: no place to stay, and only to be crossed faster than he can
        // answer.
        bool remoteLine = false;
        // Whose lines they are, one bit a remote bomb (the last bit shared by
        // all beyond the first), so a way out of some lines can be told from
        // a walk into others.
        uint64_t remoteBombs = 0;

        bool any() const { return count > 0 || noStay || remoteLine; }
        int32_t earliest() const;
        void add(int32_t from, int32_t to);
        bool overlaps(int32_t from, int32_t to) const;
        // The earliest start at or after `from` of a stay of `length` ms
        // that meets no blast; Never when there is none.
        int32_t firstClear(int32_t from, int32_t length) const;
        // Whether it is over for good by then.
        bool overBy(int32_t time) const;
    };
    using DangerMap = std::array<Danger, CellCount>;

    // How truly he reads the others' bombs: which of them he takes for a
    // cell shorter than they are (each bomb, from its cell, owner and drop
    // time, always the same way), and whether he foresees one of their
    // blasts setting off another of theirs.
    struct Eyes {
        int32_t misreadOneIn = 0;
        uint32_t salt = 0;
        uint32_t nowMs = 0;
        bool othersChains = true;

        int32_t rangeOf(const CpuView& view, const CpuView::SeenBomb& b) const;
    };

    // Where the walk starts and how fast it goes.
    struct Walker {
        int32_t startCell = 0;
        // The sprite's exact position; when not exact he stands on the
        // start cell's lines.
        double x = 0.0;
        double y = 0.0;
        bool exact = false;
        int32_t startMs = 0;
        double step = 0.9;
        int32_t msPerFrame = 17;
        // The longest he may spend in another's remote lines, entering them.
        int32_t remotePassMs = 0;
        // Until then a blast cannot hurt him (his shield, or the blinking after it).
        int32_t shieldUntil = 0;
        // Mines are his way: he takes the item that gives them.
        bool takesMines = false;
        // He takes the item that gives remote bombs; those who leave it walk round it.
        bool takesRemote = true;
        // Trapped: the timing reckoned to the frame, with no margin.
        bool tight = false;
    };

    // Earliest arrival on each cell's lines, the cell before it on the way,
    // and when to leave that cell (a wait lets a blast burn out first).
    struct Reach {
        std::array<int32_t, CellCount> arrive{};
        std::array<int32_t, CellCount> leavePrev{};
        std::array<int16_t, CellCount> prev{};
        // When he entered the run of remote lines he is in there, or Never.
        std::array<int32_t, CellCount> lineSince{};
    };

    enum class Aim { Stay, Escape, Item, Drop, Hunt, Kick };

    struct Plan {
        Aim aim = Aim::Stay;
        // From the own cell to the goal; one cell when staying.
        std::vector<int32_t> path;
        // For each cell of the path but the last, when to leave it (ms from now).
        std::vector<int32_t> leaveAt;
        bool dropAtGoal = false;
        // For a kick: the direction to push in (left, right, up, down).
        int32_t pushDir = -1;

        // No aim and no path; the sequences keep their room for the next plan.
        void clear();
        void stayIn(int32_t cell);
    };

    // What thinking works in, kept from call to call so that a warm planner
    // allocates nothing. Nothing in it outlives a call: a copy starts empty,
    // with room of its own, and assigning one leaves it as it is.
    struct Scratch {
        struct Candidate {
            double score;
            int32_t cell;
            Aim aim;
            // A drop cell he walks to while his bombs are all out.
            bool waitForBomb;
        };

        Scratch();
        Scratch(const Scratch&) : Scratch() {}
        Scratch& operator=(const Scratch&) { return *this; }

        std::vector<int32_t> earliest;
        std::vector<int32_t> latest;
        std::vector<int32_t> nextAt;
        // Bomb i's blast covers bomb j.
        std::vector<std::pair<int32_t, int32_t>> covers;
        // The search's queue: arrival, cell.
        std::vector<std::pair<int32_t, int32_t>> open;
        std::vector<Candidate> candidates;
    };

    // What else goes into a plan: how he plays, and the cell he has just
    // left, which he goes back to only for a new reason (-1: none).
    struct Outlook {
        const CpuStyle* style = &CpuStyle::of(CpuLevel::Normal);
        int32_t backCell = -1;
        // The match's clock and a number of his own, for the bombs he misreads.
        uint32_t nowMs = 0;
        uint32_t salt = 0;
    };

    // Decides what the view's own player does next, into `out`.
    void plan(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, const Outlook& outlook, Plan& out);
    // As a normal player with no way behind him.
    void plan(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, Plan& out);
    // A new match: no goal to stick to.
    void forgetGoal()
    {
        lastGoal_ = -1;
        remoteRange_.fill(0);
    }
    // By player id: how far the remote bombs he has been seen laying reach (0: none seen).
    const std::array<int8_t, 5>& remoteRange() const { return remoteRange_; }
    // The goal the next plan sticks to, unless another is clearly better.
    int32_t lastGoal() const { return lastGoal_; }
    Aim lastAim() const { return lastAim_; }

    // The blast windows of every bomb and blast in the view, chains included.
    static void assess(const CpuView& view, int32_t msPerFrame, DangerMap& out, Scratch& scratch, const Eyes& eyes);
    static void assess(const CpuView& view, int32_t msPerFrame, DangerMap& out, Scratch& scratch);
    static void assess(const CpuView& view, int32_t msPerFrame, DangerMap& out)
    {
        Scratch scratch;
        assess(view, msPerFrame, out, scratch);
    }
    static void reach(const CpuView& view, const DangerMap& danger, const Walker& walker, Reach& out, Scratch& scratch);
    // Whether a cell reached at arrivalMs can be stayed in for good.
    static bool safeToStay(const DangerMap& danger, int32_t cell, int32_t arrivalMs, const Walker& walker);
    // Whether a bomb dropped in the cell would leave the figure no cell it
    // can reach in time and stay in: it is shut in.
    bool dropShutsIn(const CpuView& view, int32_t cell, const CpuView::Figure& prey);
    // Whether a bomb of his own dropped in the cell at dropMs still leaves a
    // cell he can reach in time and stay in.
    bool dropLeavesEscape(const CpuView& view, int32_t cell, const Walker& walker);

    // Whether setting off his remote bomb now spares the cells he is in
    // and about to enter, chains included.
    bool detonationSpares(const CpuView& view, std::size_t bombIndex, int32_t here, int32_t next);
    // What setting it off would do: enemies and blocks in its blast.
    static int32_t detonationHits(const CpuView& view, std::size_t bombIndex);
    // The same with the bombs its blast sets off: enemies the chain catches.
    int32_t chainHits(const CpuView& view, std::size_t bombIndex);

    const DangerMap& danger() const { return danger_; }
    // In line with, and close to, one of the others who lays remote bombs, at the last plan.
    bool exposedCell(int32_t cell) const { return exposed_[static_cast<std::size_t>(cell)]; }

private:
    void choose(const CpuView& view, int32_t msPerFrame, std::minstd_rand& dice, const Outlook& outlook, Plan& out);
    int32_t kickDirection(const CpuView& view, const Walker& walker) const;
    // A bomb beside him that shuts his way out: pushed off, it opens one.
    int32_t kickClearsWay(const CpuView& view, const Walker& walker);
    bool anySafeCell(const Reach& r, const DangerMap& danger, const Walker& walker) const;
    // The first cell after the start on the way to the goal.
    int32_t firstStep(int32_t goal, const Walker& walker) const;
    void escapePlan(const CpuView& view, const Walker& walker, Plan& out) const;
    void pathTo(int32_t goal, Aim aim, const Walker& walker, Plan& out) const;
    // Ahead: as the field will be once the blocks his bombs will break are gone.
    double dropValue(const CpuView& view, int32_t cell, const CpuStyle& style, bool ahead = false) const;
    // Whether some cell he can reach and stay in is nearer the target than his own.
    bool nearsTarget(int32_t target, const Walker& walker, const Outlook& outlook) const;
    int32_t preyFor(const CpuView& view, int32_t from, const CpuStyle& style) const;

    Scratch scratch_;
    Eyes eyes_{};
    DangerMap danger_{};
    Reach reach_{};
    // Scratch for the what-if of a drop.
    CpuView whatIf_;
    DangerMap whatIfDanger_{};
    Reach whatIfReach_{};
    std::array<bool, CellCount> doomed_{};
    // In line with, and close to, one of the others who lays remote bombs.
    std::array<bool, CellCount> exposed_{};
    // The same, this close to him.
    std::array<bool, CellCount> nearHolder_{};
    void markExposed(const CpuView& view);
    // The goal of the last plan: kept unless another is clearly better, so
    // that two equal choices do not take turns.
    int32_t lastGoal_ = -1;
    Aim lastAim_ = Aim::Stay;
    std::array<int8_t, 5> remoteRange_{};
};
