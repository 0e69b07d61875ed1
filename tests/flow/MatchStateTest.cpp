/*
 * Checks that copying testMatch saves a whole match and that its digest follows its contents. One
 * test plays to a crowded moment, saves the match and everything that feeds it, plays on, restores
 * it all and expects the same frames again. The other makes one small change at a time from a
 * common start and expects another digest. Both reach parts of the match through globals such as
 * cellGrid and scene, and count on testMatch.hash() seeing them.
 */
#include "support/GameFixture.h"

#include <string>
#include <vector>

#include "flow/MatchState.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "support/FrameLengths.h"
#include "support/SoakPlayers.h"

namespace game_test {
namespace {

// Four players, two of them computer players, push buttons at random with
// frames of random length; the match is saved, played on, restored and played
// on again with the same inputs and lengths.
class MatchStateTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        seatFourWithTwoPads(0);
    }

    // What the game shows and says, and its digest, frame by frame.
    struct Frame {
        // The digest shows a difference in the state even while the picture and the sounds still
        // agree.
        uint64_t stateHash;
        uint32_t pictureHash;
        std::vector<int> sounds;
        bool operator==(const Frame&) const = default;
    };

    // Only events past the log's earlier size belong to this frame; the log is not part of what
    // the test restores and keeps growing through both runs. Kind and id are packed into one
    // number, so kind 2 with id 5 becomes 205.
    Frame playOne(SoakPlayers& players, FrameLengths& lengths)
    {
        const std::size_t heard = AudioLog::events().size();
        players.beforeFrame(true);
        frame(lengths.next());
        players.afterFrame();
        Frame f{testMatch.hash(), frameHash(), {}};
        for (std::size_t i = heard; i < AudioLog::events().size(); ++i)
            f.sounds.push_back(static_cast<int>(AudioLog::events()[i].kind) * 100 + AudioLog::events()[i].id);
        return f;
    }
};

TEST_F(MatchStateTest, ARestoredMatchPlaysTheSameFramesAgain)
{
    // Fixed seeds make the search for the crowded moment below take the same course in each run.
    SoakPlayers players(testMatch, *input, 20261219);
    FrameLengths lengths(0, 20261219);
    startNewGameFromTitle();
    while (!scene.is(SceneState::Play))
        playOne(players, lengths);
    // Near the hurry, so that it comes while the field is busy.
    matchClock.minutes = 0;
    // Sets the clock to 0:46.
    matchClock.secondTens = 4;
    matchClock.secondOnes = 6;

    // The flags start false on each call, so ticking and blasting must be found in the same frame,
    // though in different bombs. Falling bombs count for both as well.
    auto busy = [] {
        bool ticking = false;
        bool blasting = false;
        auto look = [&](const Bomb& b) {
            ticking = ticking || b.phase == BombPhase::Ticking;
            blasting = blasting || b.phase == BombPhase::Blasting;
        };
        for (BombKind kind : {BombKind::Normal, BombKind::Piercing, BombKind::Remote, BombKind::Mine})
            for (const Bomb& b : fieldObjects.bombsOf(kind))
                look(b);
        for (const FallingBomb& b : fieldObjects.fallingBombs)
            look(b);
        return ticking && blasting && !playerRoster.ghosts.empty() && matchClock.hurryActive;
    };
    // Gives up after 20000 frames or when play ends; the check below then tells a moment that was
    // never reached from a restore that went wrong.
    for (int f = 0; f < 20000 && !busy() && scene.is(SceneState::Play); ++f)
        playOne(players, lengths);
    ASSERT_TRUE(busy()) << "bombs ticking and blasting, a ghost and the hurry at once";

    // A frame depends on the match, the input, the players' dice, the frame lengths and the clock.
    // Leaving one of these out would let the second run drift from the first for reasons outside
    // the match.
    const MatchState saved = testMatch;
    const uint64_t savedHash = testMatch.hash();
    const InputScript savedScript = *input;
    const SoakPlayers savedPlayers = players;
    const FrameLengths savedLengths = lengths;
    const uint32_t savedTick = Clock::tick();

    std::vector<Frame> first;
    for (int f = 0; f < 600; ++f)
        first.push_back(playOne(players, lengths));
    // Without a change in between, restoring would prove nothing.
    ASSERT_NE(testMatch.hash(), savedHash) << "the match went on";

    // The saved values are assigned into the existing objects, so references to testMatch and
    // *input stay good. The digest is checked at once, before any frame can hide a part that was
    // not restored.
    testMatch = saved;
    EXPECT_EQ(testMatch.hash(), savedHash);
    *input = savedScript;
    // Played from fresh copies; the saved ones are const.
    SoakPlayers replayers = savedPlayers;
    FrameLengths relengths = savedLengths;
    Clock::set(savedTick);

    std::vector<Frame> again;
    for (int f = 0; f < 600; ++f)
        again.push_back(playOne(replayers, relengths));
    for (std::size_t f = 0; f < first.size(); ++f)
        ASSERT_EQ(again[f], first[f]) << "frame " << f << " after the restore";
}

// The digest sees a change in any part of the match, and only a change.
TEST_F(MatchStateTest, TheDigestFollowsEveryPartOfTheMatch)
{
    startNewGameFromTitle();
    // A plain function pointer is enough, since the lambdas capture nothing and work on globals.
    struct Case {
        const char* part;
        void (*change)();
    };
    const Case cases[] = {
        {"a cell", [] { cellGrid.setCode(0, 0, CellCode::Bomb); }},
        {"the dice", [] { randomBelow(10); }},
        {"a block", [] { arena.blocks.front().startBreaking(); }},
        {"a bomb", [] { fieldObjects.create(cellGrid, BombKind::Normal, 1, 0, 0, 2); }},
        {"a player", [] { playerRoster.players[1].x += 0.1; }},
        {"a computer player's dice", [] { cpuPlayers[2].seed(5); }},
        {"a computer player's strength", [] { cpuPlayers[1].setLevel(CpuLevel::Hard); }},
        {"the strength of the next match's computer players", [] { testMatch.options.cpuLevel = CpuLevel::Easy; }},
        {"the scene", [] { scene.change(SceneState::Ready); }},
        {"the clock", [] { matchClock.secondOnes += 1; }},
        {"the menu", [] { titleScreen.cursor = TitleScreen::Quit; }},
        {"the match count", [] { testMatch.matchCount.countMatch(); }},
        {"a held button", [] { testMatch.inputs.buttonA[1].armed = false; }},
        {"a pad's last read", [] { testMatch.inputs.joyState[0].x = 1000; }},
    };
    // Each case starts again from this copy, so the changes do not add up and a failure points to
    // one part.
    const MatchState start = testMatch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        testMatch = start;
        const uint64_t before = testMatch.hash();
        // A digest that took in an address or other detail of the object itself would differ for
        // the copy.
        EXPECT_EQ(MatchState(testMatch).hash(), before) << "a copy has the same digest";
        c.change();
        EXPECT_NE(testMatch.hash(), before);
    }
}

}  // namespace
}  // namespace game_test
