/*
 * Checks a match after a frame against the rules of the field and returns the first broken one as
 * text, or an empty text if they all hold. The checks for cells, bombs, blocks and players compare
 * the object lists with the cell codes of the grid, which have to tell the same story. The outcome
 * check also compares with earlier frames, through the decided outcome and the last player count
 * that the checker keeps. One checker should therefore follow one run of frames, without gaps.
 */
#include "support/FieldChecker.h"
#include "flow/MatchClock.h"

#include <cmath>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "arena/Arena.h"
#include "arena/Block.h"
#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "field/Bomb.h"
#include "field/BombKind.h"
#include "field/FallingBomb.h"
#include "field/FieldObjects.h"
#include "flow/MatchState.h"
#include "flow/Scene.h"
#include "players/Ghost.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

// Builds texts such as "two blocks at (3, 5)", column first.
std::string at(const char* what, int col, int row)
{
    std::ostringstream s;
    s << what << " at (" << col << ", " << row << ")";
    return s.str();
}

// Asked before a cell code is read at a position taken from a bomb, player or ghost, so the grid
// is not read outside its bounds.
bool inField(int col, int row) { return col >= 0 && col < GridColumns && row >= 0 && row < GridRows; }

// The cell that holds the centre of the lower 16 x 16 square of a sprite
// whose top-left corner is (x, y).
std::pair<int, int> centreCell(double x, double y)
{
    // Rounded down with floor() because a plain cast rounds towards zero: half a cell left of the
    // field is -0.5, which a cast would turn into column 0, inside the field, while floor() gives
    // -1.
    return {static_cast<int>(std::floor((x + 8.0 - FieldOriginX) / CellSize)),
            static_cast<int>(std::floor((y + 16.0 - FieldOriginY) / CellSize))};
}

// Points into the match's own bomb lists, so it is good only until one of them changes. The kind
// is the wording for the report.
struct LiveBomb {
    const Bomb* bomb;
    const char* kind;
    bool mine;
};

// Bombs that lie in their cell: ticking, and for a hurry bomb landed.
std::vector<LiveBomb> liveBombs(const MatchState& m)
{
    std::vector<LiveBomb> live;
    // Bombs in any phase but Ticking are left out, as the rules about sharing and cell codes are
    // meant for bombs still waiting to go off.
    auto add = [&](const std::vector<Bomb>& bombs, const char* kind, bool mine) {
        for (const Bomb& b : bombs)
            if (b.phase == BombPhase::Ticking)
                live.push_back({&b, kind, mine});
    };
    add(m.fieldObjects.normalBombs, "normal bomb", false);
    add(m.fieldObjects.piercingBombs, "piercing bomb", false);
    add(m.fieldObjects.remoteBombs, "remote bomb", false);
    add(m.fieldObjects.mines, "mine", true);
    // Hurry bombs have their own list and an extra state: one still falling is left out here and
    // gets its own check in checkBombs().
    for (const FallingBomb& b : m.fieldObjects.fallingBombs)
        if (!b.falling && b.phase == BombPhase::Ticking)
            live.push_back({&b, "hurry bomb", false});
    return live;
}

}  // namespace

std::string FieldChecker::afterFrame(const MatchState& m)
{
    // The list is built in full before the loop starts, so all five checks run, in this order,
    // even when the first finds something. The outcome check thus updates its memory on a bad
    // frame too.
    for (const std::string& broken : {checkCells(m), checkBombs(m), checkBlocks(m), checkPlayers(m), checkOutcome(m)})
        if (!broken.empty())
            return broken;
    // Must come after the checks, as checkOutcome() needs the count of the frame before. It is not
    // reached when a rule is broken.
    playersInBefore_ = m.playerRoster.playersIn();
    return {};
}

std::string FieldChecker::checkCells(const MatchState& m) const
{
    for (int col = 0; col < GridColumns; ++col) {
        for (int row = 0; row < GridRows; ++row) {
            // Compared as a plain number, since a damaged cell may hold a value that names no
            // code. Item is the highest one accepted.
            const int code = static_cast<int>(m.arena.grid.codeAt(col, row));
            if (code < 0 || code > static_cast<int>(CellCode::Item))
                return at("unknown cell code", col, row);
            // Pillars stand where both column and row are odd, and nowhere else: (1, 1) must be
            // one, (1, 2) must not. The comparison catches a lost pillar as well as an extra one.
            const bool pillarPlace = col % 2 == 1 && row % 2 == 1;
            if ((code == static_cast<int>(CellCode::Pillar)) != pillarPlace)
                return at("pillar missing or out of place", col, row);
        }
    }
    return {};
}

std::string FieldChecker::checkBombs(const MatchState& m) const
{
    // Holds the cells of the bombs lying down, then those of the falling ones, so a clash within
    // either group or between the two is found when an insert fails.
    std::set<std::pair<int, int>> taken;
    for (const LiveBomb& live : liveBombs(m)) {
        const Bomb& b = *live.bomb;
        if (!inField(b.col, b.row))
            return at(live.kind, b.col, b.row) + " lies outside the field";
        const CellCode code = m.arena.grid.codeAt(b.col, b.row);
        // A blast code in the cell sets the bomb off at its next update.
        const CellCode own = live.mine && b.frame == 3 ? CellCode::ArmedMine : CellCode::Bomb;
        // A mine at frame 3 must read as ArmedMine; a mine at any other frame and the other kinds
        // must read as Bomb. A blast code is accepted for them all.
        if (code != own && !isBlast(code))
            return at(live.kind, b.col, b.row) + " lies in a cell whose code is " +
                   std::to_string(static_cast<int>(code));
        if (!taken.insert({b.col, b.row}).second)
            return at("two live bombs share the cell", b.col, b.row);
    }

    // The cell a hurry bomb falls onto is closed to all else until it lands;
    // a blast may pass over it.
    for (const FallingBomb& b : m.fieldObjects.fallingBombs) {
        // Landed ones were covered by the loop above if they tick; taking them again would report
        // a bomb as sharing a cell with itself.
        if (!b.falling)
            continue;
        if (!inField(b.col, b.row))
            return at("falling hurry bomb", b.col, b.row) + " aims outside the field";
        const CellCode code = m.arena.grid.codeAt(b.col, b.row);
        if (code != CellCode::Bomb && !isBlast(code))
            return at("the cell a hurry bomb falls onto", b.col, b.row) + " reads " +
                   std::to_string(static_cast<int>(code));
        // Also catches two hurry bombs falling onto the same cell.
        if (!taken.insert({b.col, b.row}).second)
            return at("a bomb lies in the cell a hurry bomb falls onto", b.col, b.row);
    }

    for (const Player& player : m.playerRoster.players) {
        // Having exactly as many out as the capacity is fine: with a capacity of 2, the third is
        // the broken rule.
        const int32_t out = m.fieldObjects.bombsOutOf(player.id);
        if (out > player.bombCapacity) {
            std::ostringstream s;
            s << "player " << player.id << " has " << out << " bombs out, more than his " << player.bombCapacity;
            return s.str();
        }
        // Mines have a limit of one per player, whatever the player's bomb capacity.
        int mines = 0;
        for (const Bomb& b : m.fieldObjects.mines)
            mines += b.holdsSlotOf(player.id) ? 1 : 0;
        if (mines > 1)
            return "player " + std::to_string(player.id) + " has " + std::to_string(mines) + " mines out";
    }
    return {};
}

// Goes from each block to its cell: no two blocks share one, and the cell must read SoftBlock.
// This holds for a breaking block too, until it leaves the list.
std::string FieldChecker::checkBlocks(const MatchState& m) const
{
    std::set<std::pair<int, int>> cells;
    for (const Block& block : m.arena.blocks) {
        if (!cells.insert({block.col, block.row}).second)
            return at("two blocks", block.col, block.row);
        if (m.arena.grid.codeAt(block.col, block.row) != CellCode::SoftBlock)
            return at(block.breaking ? "breaking block has lost its cell" : "block has lost its cell", block.col,
                      block.row);
    }
    return {};
}

std::string FieldChecker::checkPlayers(const MatchState& m) const
{
    int inPlay = 0;
    for (const Player& player : m.playerRoster.players) {
        // Comes before the test for being in play, so players who are out must keep a position
        // within these limits as well. The limits themselves are allowed.
        if (player.x < 24.0 || player.x > 280.0 || player.y < 40.0 || player.y > 200.0)
            return "player " + std::to_string(player.id) + " has left the field";
        if (!player.inPlay)
            continue;
        ++inPlay;
        const auto [col, row] = centreCell(player.x, player.y);
        if (!inField(col, row))
            return "player " + std::to_string(player.id) + " stands outside the grid";
        // Only pillars and blocks are forbidden. A player may stand in a cell with a bomb, an item
        // or a blast.
        const CellCode code = m.arena.grid.codeAt(col, row);
        if (code == CellCode::Pillar || code == CellCode::SoftBlock)
            return at(("player " + std::to_string(player.id) + " stands inside a pillar or block").c_str(), col, row);
    }
    // The roster's count must equal the number of players flagged as in play, since other rules
    // here rely on the count.
    if (m.playerRoster.playersIn() != inPlay)
        return "players in counts " + std::to_string(m.playerRoster.playersIn()) + " but " + std::to_string(inPlay) +
               " are in play";
    for (const Ghost& ghost : m.playerRoster.ghosts) {
        if (ghost.dying)
            continue;  // rises out of the field as it vanishes
        const auto [col, row] = centreCell(ghost.x, ghost.y);
        // Ghosts may float over soft blocks, so pillars alone are ruled out for them.
        if (!inField(col, row) || m.arena.grid.codeAt(col, row) == CellCode::Pillar)
            return at(("ghost of player " + std::to_string(ghost.id) + " stands inside a pillar").c_str(), col, row);
    }
    return {};
}

// The winner is -1 while undecided, NoWinner, or an index into the players. Once decided it must
// stay: -1, -1, 1, 1 passes, a 2 after that does not, and the intro scene starts afresh. The hurry
// may run with fewer than two players only in the frame where the count drops, so both the last
// count and this one are looked at.
std::string FieldChecker::checkOutcome(const MatchState& m)
{
    const int winner = m.playerRoster.winner();
    if (winner != -1 && winner != PlayerRoster::NoWinner) {
        if (winner < 0 || winner >= static_cast<int>(m.playerRoster.players.size()))
            return "the winner " + std::to_string(winner) + " is no player";
        const Player& w = m.playerRoster.players[static_cast<std::size_t>(winner)];
        // A winner who is dying counts as wrong even though still in play.
        if (!w.inPlay || w.dying)
            return "the winner " + std::to_string(winner) + " has been caught or is out";
    }
    // Ids start at 1 and the winner's index at 0: player 3 may strike the pose only when the
    // winner is 2, and nobody may while it is -1.
    for (const Player& player : m.playerRoster.players)
        if (player.isWinner && player.id - 1 != winner)
            return "player " + std::to_string(player.id) + " strikes the win pose but the winner is " +
                   std::to_string(winner);
    if (m.scene.is(SceneState::Result) && winner == -1)
        return "a result is shown before the outcome is decided";

    // Decided once in a match: from then on until the next match is set up.
    if (m.scene.is(SceneState::Intro))
        decided_ = -1;
    else if (decided_ != -1 && winner != decided_)
        return "the outcome changed from " + std::to_string(decided_) + " to " + std::to_string(winner);
    else
        decided_ = winner;

    // The clock's step early in a frame saw the players of the last one.
    if (m.matchClock.hurryActive && playersInBefore_ < 2 && m.playerRoster.playersIn() < 2)
        return "the hurry runs with " + std::to_string(m.playerRoster.playersIn()) + " players in";
    return {};
}
