#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "field/BombKind.h"
#include "platform/Clock.h"
#include "players/CpuPlanner.h"
#include "players/CpuPlayer.h"
#include "players/CpuSight.h"
#include "players/CpuView.h"
#include "players/Ghost.h"

namespace game_test {
namespace {

// A small field written as text in the top-left corner, pillars all around
// it; one keyboard player (slot 0, who does nothing) and one computer player
// (slot 1), neither of them invincible.
//   '.' Empty  '#' Pillar  'S' soft block  'I' item (an extra bomb)
//   'C' the computer player  'X' the computer player on a fresh bomb of his
//   'B' a fresh bomb of his  'P' the person  'b' a fresh bomb of the person's
//   'r' a remote bomb of the person's  'R' a remote bomb of the computer player's
class CpuPlayerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        keyboardPlayers = 1;
        computerPlayers = 1;
        totalPlayers = 2;
        startNewGameFromTitle();
        scene.restore(SceneState::Play);
        for (Player& p : playerRoster.players) {
            p.startInvinciblePending = false;
            p.invincible = false;
        }
    }

    Player& person() { return playerRoster.players[0]; }
    Player& cpu() { return playerRoster.players[1]; }

    static void standAt(Player& p, int col, int row)
    {
        p.x = 24.0 + 16.0 * col;
        p.y = 40.0 + 16.0 * row;
        p.col = col;
        p.row = row;
    }

    void layField(const std::vector<std::string>& rows)
    {
        cellGrid.clear();
        arena.blocks.clear();
        arena.items.clear();
        fieldObjects.reset();
        for (int col = 0; col < GridColumns; ++col)
            for (int row = 0; row < GridRows; ++row)
                cellGrid.setCode(col, row, CellCode::Pillar);
        standAt(person(), 16, 10);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            for (int col = 0; col < static_cast<int>(rows[static_cast<std::size_t>(row)].size()); ++col) {
                const char c = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
                cellGrid.setCode(col, row, c == '#' ? CellCode::Pillar : CellCode::Empty);
                switch (c) {
                case 'S': arena.blocks.emplace_back(cellGrid, arena.stageTexture, col, row); break;
                case 'I': arena.items.emplace_back(cellGrid, col, row, ItemType::ExtraBomb); break;
                case 'C': standAt(cpu(), col, row); break;
                case 'X':
                    standAt(cpu(), col, row);
                    dropFor(cpu(), col, row, 0);
                    break;
                case 'B': dropFor(cpu(), col, row, 0); break;
                case 'P': standAt(person(), col, row); break;
                case 'b': dropFor(person(), col, row, 0); break;
                case 'r':
                    fieldObjects.create(cellGrid, BombKind::Remote, person().id, col, row, person().blastRange);
                    break;
                case 'R': fieldObjects.create(cellGrid, BombKind::Remote, cpu().id, col, row, cpu().blastRange); break;
                default: break;
                }
            }
        }
    }

    // A bomb of the player's, dropped agoMs before now.
    static void dropFor(Player& p, int col, int row, uint32_t agoMs)
    {
        fieldObjects.create(cellGrid, BombKind::Normal, p.id, col, row, p.blastRange);
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - agoMs;
    }

    // Runs frames of play, failing as soon as the computer player stands in
    // a blast; stops early when `done` holds.
    template <typename Done>
    void playFor(uint32_t ms, Done done)
    {
        for (uint32_t t = 0; t < ms; t += FrameMs) {
            frame();
            ASSERT_FALSE(isBlast(cellGrid.codeAt(cpu().col, cpu().row)))
                << "in a blast at " << cpu().col << "," << cpu().row << " after " << t << " ms";
            ASSERT_FALSE(cpu().dying);
            if (done())
                return;
        }
    }
    void playFor(uint32_t ms)
    {
        playFor(ms, [] { return false; });
    }
};

struct FieldCase {
    const char* name;
    std::vector<std::string> rows;
};

TEST_F(CpuPlayerTest, LeavesItsOwnFreshBombForACellTheBlastMisses)
{
    const FieldCase cases[] = {
        {"corridor corner", {"X...", "###.", "###."}},
        {"open crossing", {".....", ".#.#.", "..X..", ".#.#.", "....."}},
        {"dead end behind him", {"#X...", "###.#", "###.."}},
        {"beside it, the way past it shut", {"#.CB...", "#.###.#", "#.....#"}},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        layField(c.rows);
        playFor(4000);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(fieldObjects.normalBombs.empty()) << "his bomb has gone off meanwhile";
    }
}

TEST_F(CpuPlayerTest, BoxedInByBlocksBombsHisWayOut)
{
    layField({
        ".......",
        ".SSSSS.",
        ".SC..S.",
        ".S#S.S.",
        ".SSS.S.",
        ".SSSSS.",
        ".......",
    });
    const std::size_t blocks = arena.blocks.size();
    auto outside = [this] { return cpu().col == 0 || cpu().col == 6 || cpu().row == 0 || cpu().row == 6; };
    playFor(30000, outside);
    if (HasFatalFailure())
        return;
    EXPECT_LT(arena.blocks.size(), blocks) << "blocks broken";
    EXPECT_TRUE(outside()) << "still boxed in at " << cpu().col << "," << cpu().row;
}

// A bomb of the person's lies beside the way to an item: its blast crosses
// the way at some moment of the walk. The computer player waits for it or
// hurries past, but is never in the blast.
TEST_F(CpuPlayerTest, NeverStepsIntoACellABlastReachesBeforeHeIsOut)
{
    for (const uint32_t fuseLeft : {300u, 600u, 900u, 1200u, 1600u, 2000u}) {
        SCOPED_TRACE(fuseLeft);
        layField({
            "C...I",
            "###.#",
            "###b#",
            "P####",
        });
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - (3000 - fuseLeft);
        playFor(6000, [this] { return cpu().bombCapacity == 2; });
        if (HasFatalFailure())
            return;
        EXPECT_EQ(cpu().bombCapacity, 2) << "took the item after all";
    }
}

TEST_F(CpuPlayerTest, WalksOverToANearbyItem)
{
    layField({
        ".........",
        ".#.#.#.#.",
        "..C......",
        ".#.#.#.#.",
        "......I..",
    });
    playFor(3000, [this] { return cpu().bombCapacity == 2; });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cpu().bombCapacity, 2);
    EXPECT_EQ(cellGrid.codeAt(6, 4), CellCode::Empty);
}

// At the end of his way, on the first item, he goes on for the next as soon
// as he has come to rest there, not after standing about for his next look
// (quick on his feet, he comes to rest before that look is due).
TEST_F(CpuPlayerTest, AtTheEndOfHisWayHeGoesOnAtOnce)
{
    cpu().speed = 3.0;
    layField({"C...I...I"});
    int stillOnFirstItem = 0;
    double x = cpu().x;
    playFor(4000, [&] {
        stillOnFirstItem += cpu().x == x && cpu().col == 4 && cpu().bombCapacity == 2 ? 1 : 0;
        x = cpu().x;
        return cpu().bombCapacity == 3;
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cpu().bombCapacity, 3) << "took both items";
    EXPECT_EQ(stillOnFirstItem, 0);
}

// Along an open passage to an item, nothing burning anywhere, he walks
// without a stop: no wait at the line of a cell on the way.
TEST_F(CpuPlayerTest, AlongAnOpenPassageHeWalksWithoutAStop)
{
    layField({"C..............I"});
    int stillFrames = 0;
    double x = cpu().x;
    playFor(4000, [&] {
        stillFrames += cpu().x == x ? 1 : 0;
        x = cpu().x;
        return cpu().bombCapacity == 2;
    });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cpu().bombCapacity, 2) << "took the item";
    EXPECT_EQ(stillFrames, 0);
}

TEST_F(CpuPlayerTest, KicksABombBesideHimAtAPlayerFurtherAlongItsLine)
{
    cpu().canKick = true;
    layField({"Cb...P"});
    playFor(3000, [] { return fieldObjects.normalBombs.empty() || fieldObjects.normalBombs.front().col > 1; });
    if (HasFatalFailure())
        return;
    ASSERT_FALSE(fieldObjects.normalBombs.empty());
    EXPECT_GT(fieldObjects.normalBombs.front().col, 1) << "the bomb was kicked off towards the person";
    playFor(3000);
}

// The person's remote bomb reaches two cells up its column, the only way to
// the item: the computer player keeps out of its lines while the person can
// set it off, and goes once it has gone off.
TEST_F(CpuPlayerTest, KeepsOutOfAnEnemysRemoteLinesWhileHeCanSetItOff)
{
    layField({
        "C#####",
        ".#####",
        ".....I",
        "r#####",
    });
    for (uint32_t t = 0; t < 3000; t += FrameMs) {
        frame();
        ASSERT_EQ(cpu().row, 0) << "into the remote bomb's lines after " << t << " ms";
    }
    fieldObjects.remoteBombs.front().setOff(cellGrid);
    playFor(4000, [this] { return cpu().bombCapacity == 2; });
    if (HasFatalFailure())
        return;
    EXPECT_EQ(cpu().bombCapacity, 2) << "took the item once the bomb had gone off";
}

// The person stands in the row of the computer player's remote bomb and
// steps out of it after a while: normal gives him a person's full reaction
// to get out, hard sets it off sooner, and both catch one who stays.
TEST_F(CpuPlayerTest, HeSetsOffHisRemoteBombOnAPlayerInItsLinesAfterAReaction)
{
    struct Case {
        CpuLevel level;
        uint32_t leaveAfterMs;
        bool caught;
    };
    const Case cases[] = {
        {CpuLevel::Hard, 600, true},
        {CpuLevel::Normal, 340, false},
        {CpuLevel::Normal, 3000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(cpuLevelName(c.level)) + ", out after " + std::to_string(c.leaveAfterMs) + " ms");
        cpuPlayers[1].setLevel(c.level);
        cpuPlayers[1].resetForMatch();
        cpu().bombKind = BombKind::Remote;
        cpu().blastRange = 4;
        // Blinking, so that a case that catches him leaves the next one a match still on.
        person().invincible = true;
        person().invincibleSince = Clock::tick();
        layField({
            "C#####",
            "######",
            "R...P.",
            "####.#",
        });
        bool caught = false;
        for (uint32_t t = 0; t < 3000 && !caught; t += FrameMs) {
            if (t >= c.leaveAfterMs)
                standAt(person(), 4, 3);
            frame();
            caught = isBlast(cellGrid.codeAt(person().col, person().row));
        }
        EXPECT_EQ(caught, c.caught);
    }
}

// Shut in a dead end by a bomb of the person's beside him, he kicks it off
// down the passage and lets it go off there.
TEST_F(CpuPlayerTest, KicksABombOutOfHisOwnWayOut)
{
    cpu().canKick = true;
    layField({"#Cb....", "#######"});
    int farthest = 2;
    playFor(5000, [&farthest] {
        for (const Bomb& b : fieldObjects.normalBombs)
            farthest = std::max(farthest, b.col);
        return false;
    });
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(fieldObjects.normalBombs.empty()) << "gone off meanwhile, and he was not in its blast";
    EXPECT_GE(farthest, 5) << "kicked off down the passage";
}

// Pushes against a bomb add up to a kick, however short: shut in beside a
// bomb, a few pixels off his line on its side, he stays off the line rather
// than press towards the bomb to settle on it.
TEST_F(CpuPlayerTest, SettlingOnHisLineHePressesNoBombBesideHim)
{
    cpu().canKick = true;
    layField({"bC#", "###"});
    cpu().x += 5.0;
    for (int i = 0; i < 20; ++i) {
        frame();
        ASSERT_EQ(cpu().kickPush, 0) << "pressed against the bomb in frame " << i;
    }
    EXPECT_FALSE(fieldObjects.normalBombs.front().slideDir);
}

TEST_F(CpuPlayerTest, HisGhostHauntsThePlayerStillIn)
{
    layField({
        ".........",
        ".#.#.#.#.",
        "C.......P",
    });
    // Out, but the match goes on: a third player stands walled in far away.
    playerRoster.players.push_back(Player(3));
    cellGrid.setCode(16, 0, CellCode::Empty);
    standAt(playerRoster.players.back(), 16, 0);
    playerRoster.players.back().startInvinciblePending = false;
    cpu().inPlay = false;
    playerRoster.ghostPending[1] = false;
    playerRoster.addGhost(cpu().id, 24.0, 72.0);
    bool reached = false;
    for (int f = 0; f < 1000 && !reached; ++f) {
        frame();
        const Ghost& g = playerRoster.ghosts.front();
        reached = g.col == person().col && g.row == person().row;
    }
    EXPECT_TRUE(reached);
}

TEST_F(CpuPlayerTest, TheStatusBarMarksHisIconWithTheComputerSign)
{
    frame();
    // The sign's texels stand under the second icon (x 90), not under the first (x 30).
    EXPECT_EQ(pixel(90, 22), texel(TextureId::Icon, 64, 32));
    EXPECT_EQ(pixel(90 + 15, 22 + 6), texel(TextureId::Icon, 79, 38));
    EXPECT_NE(pixel(90, 29), texel(TextureId::Icon, 64, 39));
    EXPECT_NE(pixel(30, 22), texel(TextureId::Icon, 64, 32));
}

// He fears a kicked bomb's blast where the slide will end, and the slide
// stops only before a player in play: one who is out is passed over.
TEST_F(CpuPlayerTest, HeForeseesAKickedBombRestingWhereTheSlideStops)
{
    struct Case {
        const char* name;
        bool inPlay;
        bool dying;
    };
    const Case cases[] = {
        {"a player out", false, false}, {"a player in play", true, false}, {"a falling player", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layField({"C..b.....P.", "###########"});
        person().inPlay = c.inPlay;
        person().dying = c.dying;
        Bomb& bomb = fieldObjects.normalBombs.back();
        bomb.slideDir = Direction::Right;

        CpuView view;
        view.capture(CpuSight{arena, fieldObjects, playerRoster}, cpu().id, static_cast<int32_t>(FrameMs));
        ASSERT_EQ(view.bombs.size(), 1u);
        renderer.sprite().begin();
        for (int i = 0; i < 200 && bomb.slideDir; ++i) {
            Clock::advance(FrameMs);
            fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
        }
        ASSERT_FALSE(bomb.slideDir) << "come to rest";
        EXPECT_EQ(bomb.col, c.inPlay ? 8 : 10);
        EXPECT_EQ(view.bombs[0].col, bomb.col);
        EXPECT_EQ(view.bombs[0].row, bomb.row);
    }
}

// What the planner makes of a field, without walking it.
class CpuPlannerTest : public CpuPlayerTest {
protected:
    CpuPlanner::DangerMap assessNow()
    {
        CpuView view;
        view.capture(CpuSight{arena, fieldObjects, playerRoster}, cpu().id, 8);
        CpuPlanner::DangerMap danger;
        CpuPlanner::assess(view, 8, danger);
        return danger;
    }
    static const CpuPlanner::Danger& at(const CpuPlanner::DangerMap& d, int col, int row)
    {
        return d[static_cast<std::size_t>(CpuView::cellAt(col, row))];
    }
    CpuView viewNow()
    {
        CpuView view;
        view.capture(CpuSight{arena, fieldObjects, playerRoster}, cpu().id, 8);
        return view;
    }
    CpuPlanner::Plan planFor(CpuLevel level)
    {
        const CpuView view = viewNow();
        CpuPlanner planner;
        std::minstd_rand dice(7);
        CpuPlanner::Outlook outlook;
        outlook.style = &CpuStyle::of(level);
        CpuPlanner::Plan plan;
        planner.plan(view, 8, dice, outlook, plan);
        return plan;
    }
    static int32_t cell(int col, int row) { return CpuView::cellAt(col, row); }
};

// A drop at the mouth of the person's dead end leaves him nowhere to go;
// beside a way out it does not, and the strong go for the first.
TEST_F(CpuPlannerTest, ADropThatShutsAPlayerInIsSeenAndTakenByTheStrong)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool shutIn;
    };
    const Case cases[] = {
        {"a dead end", {"P.....C", "##.####", "##S####"}, true},
        {"a way out behind him", {".P....C", ".######", "......."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person().blastRange = 2;
        cpu().blastRange = 2;
        layField(c.rows);
        CpuPlanner planner;
        const CpuView view = viewNow();
        EXPECT_EQ(planner.dropShutsIn(view, cell(2, 0), *view.player(person().id)), c.shutIn);
    }
    layField(cases[0].rows);
    const CpuPlanner::Plan hard = planFor(CpuLevel::Hard);
    ASSERT_TRUE(hard.dropAtGoal);
    EXPECT_EQ(hard.path.back(), cell(2, 0)) << "dropped at the mouth, not beside the block";
}

// Beside the person in his row, once he is known to lay remote bombs (one
// of his lies in a far corner), he steps out of the person's lines before a
// drop there can catch him; beside one who has laid none he has no reason to.
TEST_F(CpuPlannerTest, BesideAPlayerWhoLaysRemoteBombsHeStepsOutOfHisLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool leaves;
    };
    const Case cases[] = {
        {"a known layer of remote bombs", {"r#######", "########", "#.#.#.#.", "...PC..."}, true},
        {"nobody seen with one", {"########", "########", "#.#.#.#.", "...PC..."}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person().blastRange = 2;
        layField(c.rows);
        const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
        ASSERT_FALSE(plan.path.empty());
        const int32_t col = CpuView::columnOf(plan.path.back());
        const int32_t row = CpuView::rowOf(plan.path.back());
        const bool inHisLines = (row == 3 && std::abs(col - 3) <= 2) || (col == 3 && std::abs(row - 3) <= 2);
        EXPECT_EQ(!inHisLines, c.leaves) << "goes to " << col << "," << row;
        if (c.leaves) {
            EXPECT_EQ(plan.aim, CpuPlanner::Aim::Escape);
        }
    }
}

// On his fresh bomb, with an item down its line and the fuse long enough to
// walk there, he still first leaves its reach by the quickest way: a long
// walk in its line is a way another's bomb can shut.
TEST_F(CpuPlannerTest, OnHisOwnBombHeLeavesItsReachFirst)
{
    cpu().blastRange = 2;
    layField({"X......I", "#.######"});
    const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
    EXPECT_EQ(plan.aim, CpuPlanner::Aim::Escape);
    ASSERT_FALSE(plan.path.empty());
    EXPECT_EQ(plan.path.back(), cell(1, 1));
}

// Off his fresh bomb along a passage, the two ways out equally long: he takes
// the one that does not lead past the person, who could shut it with a bomb
// of his own; and a drop whose only other way leads past him is no drop.
TEST_F(CpuPlannerTest, HisWayOutDoesNotLeadPastAnotherPlayer)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool goesRight;
    };
    const Case cases[] = {
        {"the person on the left", {"#..X..#", "#P###.#"}, true},
        {"the person on the right", {"#..X..#", "#.###P#"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cpu().blastRange = 1;
        layField(c.rows);
        const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
        EXPECT_EQ(plan.aim, CpuPlanner::Aim::Escape);
        ASSERT_FALSE(plan.path.empty());
        EXPECT_EQ(CpuView::columnOf(plan.path.back()) > 3, c.goesRight)
            << "goes to " << CpuView::columnOf(plan.path.back()) << "," << CpuView::rowOf(plan.path.back());
    }
    cpu().blastRange = 1;
    layField({"#..C..#", "#P###.#"});
    CpuPlanner planner;
    const CpuView view = viewNow();
    CpuPlanner::Walker walker;
    walker.startCell = cell(3, 0);
    EXPECT_FALSE(planner.dropLeavesEscape(view, cell(3, 0), walker)) << "one way out, and the person near";
}

// A drop where another's blast will reach goes off with that blast, not
// after its own fuse: the time to spare on the way out is counted to
// whichever comes first.
TEST_F(CpuPlannerTest, ADropInAnothersBlastIsTimedToThatBlast)
{
    struct Case {
        const char* name;
        uint32_t personBombAgeMs;
        bool leavesEscape;
    };
    const Case cases[] = {
        {"the person's bomb fresh", 0, true},
        {"the person's bomb 0.8 s from going off", 2200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        person().blastRange = 2;
        cpu().blastRange = 1;
        layField({".......", "###.###", "###b###"});
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - c.personBombAgeMs;
        standAt(cpu(), 3, 0);
        ASSERT_TRUE(at(assessNow(), 3, 0).any()) << "the person's bomb reaches the drop";
        CpuPlanner planner;
        CpuPlanner::Walker walker;
        walker.startCell = cell(3, 0);
        EXPECT_EQ(planner.dropLeavesEscape(viewNow(), cell(3, 0), walker), c.leavesEscape);
    }
}

// Off his fresh bomb, the two ways out equally long: he takes the one that
// does not end beside a ghost, which may sit on him there and slow him to
// a crawl before he is out of the blast.
TEST_F(CpuPlannerTest, HisWayOutDoesNotEndBesideAGhost)
{
    struct Case {
        const char* name;
        int ghostCol;
        bool goesRight;
    };
    for (const Case c : {Case{"a ghost on the left", 0, true}, Case{"a ghost on the right", 6, false}}) {
        SCOPED_TRACE(c.name);
        cpu().blastRange = 1;
        layField({"...X...", ".#####."});
        playerRoster.ghosts.clear();
        Ghost& ghost = playerRoster.ghosts.emplace_back(person().id, 0.0, 0.0);
        standAt(ghost, c.ghostCol, 0);
        const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
        EXPECT_EQ(plan.aim, CpuPlanner::Aim::Escape);
        ASSERT_FALSE(plan.path.empty());
        EXPECT_EQ(CpuView::columnOf(plan.path.back()) > 3, c.goesRight)
            << "goes to " << CpuView::columnOf(plan.path.back()) << "," << CpuView::rowOf(plan.path.back());
    }
}

// His one bomb out and the person walled off beyond the blocks it will
// break: no cell is nearer him, yet he walks on through the safe cells
// rather than stand and wait for the blast.
TEST_F(CpuPlannerTest, WithHisBombOutAndNoWayNearerHeWalksOnRatherThanWait)
{
    cpu().blastRange = 2;
    cpu().bombCapacity = 1;
    layField({".C..B.SS.P", "#.#######", "#.#######"});
    const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
    ASSERT_GT(plan.path.size(), 1u) << "stood still";
    const int32_t goal = plan.path.back();
    EXPECT_TRUE(goal == cell(0, 0) || CpuView::columnOf(goal) == 1) << "out of the blast's reach";
}

// His one bomb out, walled off in a pocket of its own, and he stands where
// his next one would pay: rather than wait there for it, he walks on.
TEST_F(CpuPlannerTest, WithHisBombOutHeDoesNotStandWaitingWhereTheNextOnePays)
{
    cpu().blastRange = 2;
    cpu().bombCapacity = 1;
    layField({"C.S.", "....", "####", "#B##"});
    const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
    EXPECT_GT(plan.path.size(), 1u) << "stood still";
}

// With mines, the strong lay one in a passage the person walks, not in the open.
TEST_F(CpuPlannerTest, TheStrongLayAMineInAPassageOthersUse)
{
    layField({
        "C.......",
        ".#.#.#.#",
        "......P.",
    });
    cpu().bombKind = BombKind::Mine;
    const CpuPlanner::Plan hard = planFor(CpuLevel::Hard);
    ASSERT_TRUE(hard.dropAtGoal);
    const int32_t col = CpuView::columnOf(hard.path.back());
    const int32_t row = CpuView::rowOf(hard.path.back());
    auto open = [](int c, int r) { return insideGrid(c, r) && cellGrid.codeAt(c, r) != CellCode::Pillar; };
    const bool across = open(col - 1, row) && open(col + 1, row) && !open(col, row - 1) && !open(col, row + 1);
    const bool along = open(col, row - 1) && open(col, row + 1) && !open(col - 1, row) && !open(col + 1, row);
    EXPECT_TRUE(across || along) << "laid at " << col << "," << row << ", which is no passage";
}

// A blast burns across his way to an item. Blinking after his shield, the
// strong walk straight through it; the others wait for it to burn out.
TEST_F(CpuPlannerTest, WhileHisShieldHoldsTheStrongWalkThroughABlast)
{
    struct Case {
        CpuLevel level;
        bool waits;
    };
    for (const Case c : {Case{CpuLevel::Hard, false}, Case{CpuLevel::Normal, true}}) {
        SCOPED_TRACE(std::string(cpuLevelName(c.level)));
        layField({"C...I", "##.##", "##.##"});
        fieldObjects.create(cellGrid, BombKind::Normal, person().id, 2, 2, 2);
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3100;
        fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
        ASSERT_TRUE(isBlast(cellGrid.codeAt(2, 0)));
        cpu().invincible = true;
        cpu().invincibleSince = Clock::tick();
        const CpuPlanner::Plan plan = planFor(c.level);
        ASSERT_EQ(plan.aim, CpuPlanner::Aim::Item);
        ASSERT_GE(plan.leaveAt.size(), 2u);
        // Leaving the cell before the blast's: at once, or once it has burnt out.
        EXPECT_EQ(plan.leaveAt[1] > 300, c.waits) << "leaves (1, 0) at " << plan.leaveAt[1] << " ms";
    }
}

// A ghost goes after the nearest player and may sit on him: with one coming
// for him, if still some way off, he drops nothing; with it going after the
// person instead, he does.
TEST_F(CpuPlannerTest, WithAGhostComingForHimHeDropsNoBomb)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool drops;
    };
    const Case cases[] = {
        {"the ghost's nearest", {"C.S........", ".#.#.#.#.#.", "..........."}, false},
        {"the person nearer it", {"C.S........", ".#.#.#.#.#.", "........P.."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layField(c.rows);
        playerRoster.ghosts.clear();
        playerRoster.addGhost(3, 24.0 + 16.0 * 6, 40.0 + 16.0 * 2);
        const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
        EXPECT_EQ(plan.dropAtGoal, c.drops);
    }
}

// With a bomb still in hand beside a block: normal lays no second remote
// bomb while his last one lies unfired, hard does.
TEST_F(CpuPlannerTest, NormalLaysHisNextRemoteBombOnlyOnceTheLastHasGoneOff)
{
    struct Case {
        const char* name;
        CpuLevel level;
        std::vector<std::string> rows;
        bool drops;
    };
    const Case cases[] = {
        {"normal, none lying", CpuLevel::Normal, {"C.S........", ".#.#.#.#.#.", "..........."}, true},
        {"normal, one lying", CpuLevel::Normal, {"C.S.......R", ".#.#.#.#.#.", "..........."}, false},
        {"hard, one lying", CpuLevel::Hard, {"C.S.......R", ".#.#.#.#.#.", "..........."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cpu().bombKind = BombKind::Remote;
        cpu().bombCapacity = 2;
        layField(c.rows);
        const CpuPlanner::Plan plan = planFor(c.level);
        EXPECT_EQ(plan.dropAtGoal, c.drops);
    }
}

// Beside a block with a bomb in hand while a hurry bomb falls in a corner
// of its own: he breaks the block while the hurry's bombs reach a cell, and
// lays nothing once they reach across the field.
TEST_F(CpuPlannerTest, InTheHurrysLastPhaseNormalLaysNoBomb)
{
    struct Case {
        const char* name;
        int32_t hurryRange;
        bool drops;
    };
    for (const Case c : {Case{"the first phase", 1, true}, Case{"the last phase", 20, false}}) {
        SCOPED_TRACE(c.name);
        layField({"C.S......#.", ".#.#.#.#.#.", ".........#."});
        fieldObjects.createFalling(cellGrid, 0, 10, 2, c.hurryRange, 1.7);
        const CpuPlanner::Plan plan = planFor(CpuLevel::Normal);
        EXPECT_EQ(plan.dropAtGoal, c.drops);
    }
}

// The weak misread one of the others' bombs now and then as a cell short,
// and miss one of their blasts setting off another of theirs; their own
// bombs, and what sets those off, they read truly.
TEST_F(CpuPlannerTest, TheWeakMisreadOthersBlastsButNeverTheirOwn)
{
    CpuPlanner::Eyes misreading;
    misreading.misreadOneIn = 1;
    CpuPlanner::Eyes blindToChains;
    blindToChains.othersChains = false;
    const auto assessWith = [this](const CpuPlanner::Eyes& eyes) {
        CpuPlanner::DangerMap danger;
        CpuPlanner::Scratch scratch;
        CpuPlanner::assess(viewNow(), 8, danger, scratch, eyes);
        return danger;
    };

    cpu().blastRange = 2;
    person().blastRange = 2;
    layField({"C.B...b...", "##########"});
    const CpuPlanner::DangerMap truly = assessWith(CpuPlanner::Eyes{});
    const CpuPlanner::DangerMap misread = assessWith(misreading);
    EXPECT_TRUE(at(truly, 8, 0).any());
    EXPECT_FALSE(at(misread, 8, 0).any()) << "the person's bomb read a cell short";
    EXPECT_TRUE(at(misread, 7, 0).any());
    EXPECT_TRUE(at(misread, 0, 0).any()) << "his own read truly";

    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool chainSeen;
    };
    // The left-hand bomb, the person's, is almost done; its blast reaches the right-hand one.
    const Case cases[] = {
        {"both the person's", {"C..b.b....", "##########"}, false},
        {"the second his own", {"C..b.B....", "##########"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layField(c.rows);
        fieldObjects.normalBombs[0].placedAt = Clock::tick() - 2500;
        EXPECT_LE(at(assessWith(CpuPlanner::Eyes{}), 7, 0).earliest(), 500);
        EXPECT_EQ(at(assessWith(blindToChains), 7, 0).earliest() <= 500, c.chainSeen);
    }
}

// Another's remote bomb that has lain a while is set off whoever it catches:
// its lines are a blast to come from then on, not only a place to keep out of.
TEST_F(CpuPlannerTest, AnotherPlayersRemoteBombThatHasLainAWhileIsABlastToCome)
{
    struct Case {
        uint32_t ageMs;
        bool soon;
    };
    for (const Case c : {Case{0, false}, Case{2000, true}}) {
        SCOPED_TRACE(c.ageMs);
        person().blastRange = 2;
        layField({"C..r....", "########"});
        fieldObjects.remoteBombs.back().placedAt = Clock::tick() - c.ageMs;
        const CpuPlanner::DangerMap danger = assessNow();
        EXPECT_TRUE(at(danger, 5, 0).remoteLine);
        EXPECT_EQ(at(danger, 5, 0).earliest() <= CpuPlanner::RemoteLyingMs - 1500, c.soon);
    }
}

// Standing in the row of one of the person's remote bombs, with another of his
// lying at the row's far end: the nearer way out runs two cells down the
// second bomb's lines, the farther stays in the first's until it leaves every
// line. Being in some lines already is no leave to walk on into others.
TEST_F(CpuPlannerTest, InAnotherPlayersRemoteLinesHeGetsOutWithoutWalkingIntoMore)
{
    for (const CpuLevel level : {CpuLevel::Normal, CpuLevel::Hard}) {
        SCOPED_TRACE(static_cast<int>(level));
        person().blastRange = 4;
        layField({"r...C....r", "#.####.###"});
        const CpuPlanner::Plan plan = planFor(level);
        EXPECT_EQ(plan.aim, CpuPlanner::Aim::Escape);
        ASSERT_FALSE(plan.path.empty());
        for (const int32_t c : plan.path)
            EXPECT_FALSE(CpuView::rowOf(c) == 0 && CpuView::columnOf(c) > 4)
                << "into the second bomb's lines at " << CpuView::columnOf(c);
        EXPECT_EQ(plan.path.back(), cell(1, 1));
    }
}

// A hurry bomb still falling goes off as soon as it lands if a blast reaches
// its cell by then, or when one reaches it once it lies there: its far arm
// burns with that blast, not three seconds after landing.
TEST_F(CpuPlannerTest, AHurryBombLandingInABlastGoesOffWithIt)
{
    struct Case {
        const char* name;
        uint32_t bombAgeMs;
    };
    for (const Case c : {Case{"a blast to come", 2500}, Case{"a blast burning now", 3100}}) {
        SCOPED_TRACE(c.name);
        person().blastRange = 2;
        layField({"C.b.......", "##########"});
        fieldObjects.normalBombs.back().placedAt = Clock::tick() - c.bombAgeMs;
        fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
        fieldObjects.createFalling(cellGrid, 0, 4, 0, 3, 5.0);
        const CpuPlanner::DangerMap danger = assessNow();
        EXPECT_LE(at(danger, 7, 0).earliest(), 600) << "beyond the first bomb's reach";
    }
}

TEST_F(CpuPlannerTest, ABombInAnotherBlastGoesOffWithIt)
{
    layField({"C.b.b....", "#########"});
    // The right-hand bomb is fresh, the left one almost done: its blast sets the other off.
    fieldObjects.normalBombs[0].placedAt = Clock::tick() - 2500;
    const CpuPlanner::DangerMap danger = assessNow();
    EXPECT_LE(at(danger, 6, 0).earliest(), 500) << "the fresh bomb's far arm burns with the chain";
    EXPECT_FALSE(at(danger, 7, 0).any()) << "beyond the fresh bomb's range";
    EXPECT_TRUE(at(danger, 0, 0).overlaps(500, 600));
}

TEST_F(CpuPlannerTest, AnItemDoesNotStopTheBlastHeFears)
{
    // Anybody may take the item before the bomb goes off.
    person().blastRange = 3;
    layField({"C.I.b", "#####"});
    const CpuPlanner::DangerMap danger = assessNow();
    EXPECT_TRUE(at(danger, 1, 0).any()) << "beyond the item";
}

TEST_F(CpuPlannerTest, ABurningBlastAndABlastToComeLeaveAGapBetweenThem)
{
    layField({"C.", "#.", "#.", "#.", "#."});
    // One bomb goes off now and burns the crossing (1, 1) for 675 ms; a
    // fresh one further down reaches it after its three seconds.
    fieldObjects.create(cellGrid, BombKind::Normal, person().id, 1, 2, 1);
    fieldObjects.normalBombs.back().placedAt = Clock::tick() - 3100;
    fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
    ASSERT_TRUE(isBlast(cellGrid.codeAt(1, 1)));
    fieldObjects.create(cellGrid, BombKind::Normal, person().id, 1, 4, 3);
    const CpuPlanner::DangerMap danger = assessNow();
    const CpuPlanner::Danger& crossing = at(danger, 1, 1);
    EXPECT_TRUE(crossing.overlaps(0, 100)) << "burning now";
    EXPECT_FALSE(crossing.overlaps(1200, 2500)) << "clear between the two";
    EXPECT_TRUE(crossing.overlaps(3000, 3100)) << "the fresh bomb's blast";
}

}  // namespace
}  // namespace game_test
