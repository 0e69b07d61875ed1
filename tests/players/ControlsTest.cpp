/*
 * Checks how joypad and keyboard state become player commands in a match. A test starts a match
 * through the fixture, writes raw state into the fake input, runs updateMatchInput, and reads the
 * outcome from the players, their ghosts or the bombs on the grid. Joypads serve the first slots
 * and the key sets the slots after them, so the counts given at the start decide which device a
 * test must press. Input written to the fake takes effect only at the next update, so a release
 * needs an update of its own before a new press can count.
 */
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "players/MatchControls.h"

namespace game_test {
namespace {

class ControlsTest : public GameTest {
protected:
    // Slots below joypads get a joypad and the rest get key sets in order: startMatch(3, 1) gives
    // slot 0 the pad, slot 1 key set 1 and slot 2 key set 2. The grid is emptied last, so that the
    // tests can place bombs on cells of their own choosing.
    void startMatch(int players, int joypads)
    {
        totalPlayers = players;
        joypadCount = joypads;
        // The fake device has to report the same number of joypads as the game's own setting.
        input->joypadCount = joypads;
        startNewGameFromTitle();
        scene.restore(SceneState::Play);
        cellGrid.clear();
    }

    Player& slot(int k) { return playerRoster.players[static_cast<size_t>(k)]; }

    // Packs the four walk flags into one number, so that one comparison also catches a direction
    // that should not be set: right and down together give 2 + 8 = 10. Ghosts can be passed too.
    static int walkCommands(const Player& p)
    {
        return (p.moveLeft ? 1 : 0) | (p.moveRight ? 2 : 0) | (p.moveUp ? 4 : 0) | (p.moveDown ? 8 : 0);
    }

    // Clears only the raw device state; the match sees the release at the next updateMatchInput.
    void releaseAll()
    {
        for (uint8_t& k : input->keys)
            k = 0;
        for (JoypadState& pad : input->joypads)
            pad = JoypadState{};
    }
};

// The same bits as in walkCommands; the two must change together.
constexpr int L = 1, R = 2, U = 4, D = 8;

TEST_F(ControlsTest, EachSlotHasItsOwnDevice)
{
    // One joypad, then key sets 1 and 2.
    struct Case {
        const char* name;
        uint8_t key;  // 0: the joypad
        int32_t padX, padY;
        int slot, walk;
        bool bomb;
    };
    const Case cases[] = {
        {"W", KeyCode::W, 0, 0, 1, U, false},
        {"A", KeyCode::A, 0, 0, 1, L, false},
        {"S", KeyCode::S, 0, 0, 1, D, false},
        {"D", KeyCode::D, 0, 0, 1, R, false},
        {"R", KeyCode::R, 0, 0, 1, 0, true},
        {"I", KeyCode::I, 0, 0, 2, U, false},
        {"J", KeyCode::J, 0, 0, 2, L, false},
        {"K", KeyCode::K, 0, 0, 2, D, false},
        {"L", KeyCode::L, 0, 0, 2, R, false},
        {"P", KeyCode::P, 0, 0, 2, 0, true},
        {"stick left", 0, -1000, 0, 0, L, false},
        {"stick right", 0, 1000, 0, 0, R, false},
        {"stick up", 0, 0, -1000, 0, U, false},
        {"stick down", 0, 0, 1000, 0, D, false},
        {"stick corner", 0, 1000, 1000, 0, R | D, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case releases its key, so each gets a setup of its own: a W still held would turn the
        // A case's expected 1 into 5.
        SetUp();
        startMatch(3, 1);
        if (c.key != 0)
            setKey(c.key, true);
        // Key cases carry zeros here, which keeps the stick centred while the key is tested.
        input->joypads[0].x = c.padX;
        input->joypads[0].y = c.padY;
        updateMatchInput(inputSystem);
        // All three slots are checked, so a key that also reaches a neighbour's slot fails.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(walkCommands(slot(k)), k == c.slot ? c.walk : 0) << k;
            EXPECT_EQ(slot(k).bombRequested, k == c.slot && c.bomb) << k;
        }
        TearDown();
    }
}

TEST_F(ControlsTest, OnlyTheEndOfTheStickWalks)
{
    struct Case {
        int32_t x, y;
        int walk;
    };
    // An axis counts only at its full deflection: 999 gives no command, 1000 does. The cases share
    // one match, so a left that outlived its update would show up in the right case that follows
    // it.
    const Case cases[] = {
        {-999, 0, 0}, {999, 0, 0}, {0, -999, 0}, {0, 999, 0}, {-1000, 0, L}, {1000, 0, R}, {0, -1000, U}, {0, 1000, D},
    };
    startMatch(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        input->joypads[1].x = c.x;
        input->joypads[1].y = c.y;
        updateMatchInput(inputSystem);
        EXPECT_EQ(walkCommands(slot(1)), c.walk);
    }
}

TEST_F(ControlsTest, KeysOfNobodysSlotDoNothing)
{
    struct Case {
        const char* name;
        int players, joypads;
        uint8_t keys[6];
    };
    const Case cases[] = {
        {"key set 2 with one keyboard player",
         2,
         1,
         {KeyCode::I, KeyCode::J, KeyCode::K, KeyCode::L, KeyCode::P, KeyCode::Semicolon}},
        {"both key sets with joypads only",
         2,
         2,
         {KeyCode::W, KeyCode::A, KeyCode::R, KeyCode::I, KeyCode::P, KeyCode::F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMatch(c.players, c.joypads);
        // Owned by player 2, who sits in slot 1, so that a detonate key wrongly read for that slot
        // would have a bomb to set off.
        fieldObjects.create(cellGrid, BombKind::Remote, 2, 8, 8, 2);
        for (uint8_t k : c.keys)
            setKey(k, true);
        updateMatchInput(inputSystem);
        for (int k = 0; k < c.players; ++k) {
            EXPECT_EQ(walkCommands(slot(k)), 0);
            EXPECT_FALSE(slot(k).bombRequested);
        }
        EXPECT_EQ(cellGrid.codeAt(8, 8), CellCode::Bomb);
        TearDown();
    }
}

TEST_F(ControlsTest, HeldBombButtonRequestsOneBomb)
{
    startMatch(2, 1);
    // Room for many bombs, so that a full hand cannot be the reason why a held button asks only
    // once.
    slot(0).bombCapacity = 9;
    slot(1).bombCapacity = 9;
    int requests[2] = {};
    // Counts the requests and clears each one by hand, as no frame runs here to use it up. Left
    // set, a single request would be counted again on every one of the 50 updates.
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            updateMatchInput(inputSystem);
            for (int k = 0; k < 2; ++k) {
                requests[k] += slot(k).bombRequested ? 1 : 0;
                slot(k).bombRequested = false;
            }
        }
    };
    input->joypads[0].buttons[0] = 0x80;
    setKey(KeyCode::R, true);
    run(50);
    EXPECT_EQ(requests[0], 1);
    EXPECT_EQ(requests[1], 1);
    releaseAll();
    // One update with everything up lets the release be noticed; without it the second press would
    // look like the first still held.
    run(1);
    input->joypads[0].buttons[0] = 0x80;
    setKey(KeyCode::R, true);
    run(5);
    EXPECT_EQ(requests[0], 2);
    EXPECT_EQ(requests[1], 2);
}

TEST_F(ControlsTest, PressDropsTheBombInTheSameFrame)
{
    startMatch(2, 0);
    scene.restore(SceneState::Play);
    slot(0).startInvinciblePending = false;
    setKey(KeyCode::R, true);
    // A whole frame rather than updateMatchInput alone, as the press must be read and the bomb
    // laid within it.
    frame();
    ASSERT_EQ(fieldObjects.normalBombs.size(), 1u);
    // Owners are player ids, which start at 1, while slots start at 0.
    EXPECT_EQ(fieldObjects.normalBombs[0].owner, 1);
    EXPECT_EQ(cellGrid.codeAt(0, 0), CellCode::Bomb);
    EXPECT_EQ(fieldObjects.bombsOutOf(slot(0).id), 1);
    EXPECT_EQ(sounds(SoundEffect::BombDropped), 1);
}

TEST_F(ControlsTest, DetonateSetsOffHisOldestRemoteBombFirst)
{
    startMatch(2, 0);
    fieldObjects.create(cellGrid, BombKind::Remote, 2, 3, 3, 2);  // someone else's
    // His two bombs and the other player's lie on a diagonal, sharing no row or column, so a blast
    // from one cannot set off the next.
    fieldObjects.create(cellGrid, BombKind::Remote, 1, 5, 5, 2);
    fieldObjects.create(cellGrid, BombKind::Remote, 1, 7, 7, 2);
    // Index 1 is the bomb at (5, 5), second in order of creation. It slides so that the test can
    // see the trigger end the slide.
    fieldObjects.remoteBombs[1].slideDir = Direction::Left;
    // One full press and release. The last update, with the key up, is what makes the next call
    // count as a new press.
    auto press = [&] {
        setKey(KeyCode::F, true);
        updateMatchInput(inputSystem);
        updateMatchInput(inputSystem);  // held: nothing more
        setKey(KeyCode::F, false);
        updateMatchInput(inputSystem);
    };
    press();
    EXPECT_EQ(cellGrid.codeAt(5, 5), CellCode::BlastCentre);
    EXPECT_EQ(fieldObjects.remoteBombs[1].slideDir, std::nullopt);
    EXPECT_EQ(cellGrid.codeAt(7, 7), CellCode::Bomb);
    press();
    EXPECT_EQ(cellGrid.codeAt(7, 7), CellCode::BlastCentre);
    // He has no bomb left waiting, so this press has only the other player's to find.
    press();
    EXPECT_EQ(cellGrid.codeAt(3, 3), CellCode::Bomb) << "never another player's bomb";
}

TEST_F(ControlsTest, OutOfPlayHisDeviceWalksHisGhostOnly)
{
    struct Case {
        const char* name;
        int joypads;
        int slotOut;
    };
    const Case cases[] = {{"joypad", 1, 0}, {"key set 1", 0, 0}, {"key set 2", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        startMatch(2, c.joypads);
        Player& out = slot(c.slotOut);
        out.inPlay = false;
        // Added first, so ghosts[0] is the other player's and ghosts[1] his own. A lookup that
        // took the first ghost instead of matching the id would fail.
        playerRoster.addGhost(out.id == 1 ? 2 : 1, 100, 100);  // someone else's
        playerRoster.addGhost(out.id, 120, 120);
        fieldObjects.create(cellGrid, BombKind::Remote, out.id, 5, 5, 2);
        // Up, bomb and detonate are held together on whichever device serves the slot; only the
        // walk may have an effect, and only on the ghost.
        if (c.joypads > 0) {
            input->joypads[0].y = -1000;
            input->joypads[0].buttons[0] = 0x80;
            input->joypads[0].buttons[1] = 0x80;
        } else if (c.slotOut == 0) {
            for (uint8_t k : {KeyCode::W, KeyCode::R, KeyCode::F})
                setKey(k, true);
        } else {
            for (uint8_t k : {KeyCode::I, KeyCode::P, KeyCode::Semicolon})
                setKey(k, true);
        }
        updateMatchInput(inputSystem);
        EXPECT_EQ(walkCommands(playerRoster.ghosts[1]), U);
        EXPECT_EQ(walkCommands(playerRoster.ghosts[0]), 0);
        EXPECT_EQ(walkCommands(out), 0);
        EXPECT_FALSE(out.bombRequested);
        EXPECT_EQ(cellGrid.codeAt(5, 5), CellCode::Bomb);
        TearDown();
    }
}

// Slot 1 is out; his ghost is the first in the roster, and the other
// joypad is held to the left throughout.
TEST_F(ControlsTest, GhostFollowsTheEndsOfHisOwnStick)
{
    struct Case {
        int32_t x, y;
        int walk;
    };
    const Case cases[] = {
        {1000, 0, R}, {-1000, 0, L}, {0, 1000, D}, {0, -1000, U}, {1000, 1000, R | D}, {999, -999, 0}, {0, 0, 0},
    };
    startMatch(2, 2);
    slot(1).inPlay = false;
    playerRoster.addGhost(slot(1).id, 120, 120);
    const Ghost& ghost = playerRoster.ghosts[0];
    // Slot 0 is still in play and must keep walking left whatever the other stick does.
    input->joypads[0].x = -1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        input->joypads[1].x = c.x;
        input->joypads[1].y = c.y;
        updateMatchInput(inputSystem);
        EXPECT_EQ(walkCommands(ghost), c.walk);
        EXPECT_EQ(walkCommands(slot(0)), L);
    }

    input->joypads[1].x = 1000;
    updateMatchInput(inputSystem);
    // The stick is centred in the same step as the read starts to fail, so kept commands (right)
    // can be told from freshly read ones (none).
    input->joypads[1].x = 0;
    input->joypadReadFails[1] = true;
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(ghost), R) << "a failed read keeps his ghost's commands";
    input->joypadReadFails[1] = false;
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(ghost), 0);
}

TEST_F(ControlsTest, FailedReadKeepsTheLastCommands)
{
    startMatch(2, 1);
    input->joypads[0].x = -1000;
    updateMatchInput(inputSystem);
    ASSERT_EQ(walkCommands(slot(0)), L);

    input->joypads[0].x = 0;
    input->joypadReadFails[0] = true;
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(slot(0)), L);

    input->joypadReadFails[0] = false;
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(slot(0)), 0);

    // The keyboard too.
    setKey(KeyCode::D, true);
    updateMatchInput(inputSystem);
    input->keyboardReadFails = true;
    // Let go while the keyboard cannot be read, so the release goes unnoticed and slot 1 walks on
    // to the right.
    setKey(KeyCode::D, false);
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(slot(1)), R);
}

// A failed read keeps what was held; a pad that is gone holds nothing, so its
// player and his ghost stop, and a held button is let go, until it is back.
TEST_F(ControlsTest, UnpluggedPadReleasesItsPlayersCommandsUntilItIsBack)
{
    startMatch(2, 2);
    slot(1).inPlay = false;
    playerRoster.addGhost(slot(1).id, 120, 120);
    const Ghost& ghost = playerRoster.ghosts[0];
    for (JoypadState& pad : input->joypads) {
        pad.x = 1000;
        pad.buttons[0] = KeyDown;
    }
    updateMatchInput(inputSystem);
    ASSERT_EQ(walkCommands(slot(0)), R);
    ASSERT_EQ(walkCommands(ghost), R);
    ASSERT_TRUE(testMatch.inputs.buttonA[0].down);

    input->joypadUnplugged[0] = true;
    input->joypadUnplugged[1] = true;
    // Several updates, as the release must last as long as the pad is away and not just for the
    // first one.
    for (int frames = 0; frames < 3; ++frames) {
        updateMatchInput(inputSystem);
        EXPECT_EQ(walkCommands(slot(0)), 0) << "frame " << frames;
        EXPECT_EQ(walkCommands(ghost), 0) << "frame " << frames;
        EXPECT_FALSE(testMatch.inputs.buttonA[0].down) << "frame " << frames;
    }

    // The sticks and buttons were never reset in the fake, so the same held state comes back with
    // the pads.
    input->joypadUnplugged[0] = false;
    input->joypadUnplugged[1] = false;
    updateMatchInput(inputSystem);
    EXPECT_EQ(walkCommands(slot(0)), R);
    EXPECT_EQ(walkCommands(ghost), R);
    EXPECT_TRUE(testMatch.inputs.buttonA[0].down);
}

// His first remote bomb went off by another blast, which then wrote over its
// centre; the trigger is for the one still waiting.
TEST_F(ControlsTest, DetonateSkipsABombThatHasAlreadyGoneOff)
{
    startMatch(2, 0);
    renderer.sprite().begin();
    fieldObjects.create(cellGrid, BombKind::Remote, 1, 5, 5, 2);
    fieldObjects.create(cellGrid, BombKind::Remote, 1, 7, 7, 2);
    // Stands in for another bomb's blast reaching the cell, which makes the update below set the
    // remote bomb off.
    cellGrid.setCode(5, 5, CellCode::BlastMiddle);
    fieldObjects.update(arena, frameSounds, playerRoster.cellsInPlay());
    ASSERT_EQ(fieldObjects.remoteBombs[0].phase, BombPhase::Blasting);
    // With the centre written over, the cell no longer shows that this bomb has gone off; only its
    // phase does. It is still first in the list, so the trigger has to pass over it to reach (7,
    // 7).
    cellGrid.setCode(5, 5, CellCode::BlastMiddle);
    setKey(KeyCode::F, true);
    updateMatchInput(inputSystem);
    EXPECT_EQ(cellGrid.codeAt(7, 7), CellCode::BlastCentre);
}

}  // namespace
}  // namespace game_test
