/*
 * Plays three scripted matches with four players, from the title on, and holds the result against
 * a stored text record. Hands turns fixed seeds into intentions, press() writes them into the test
 * input, and recordFrame() steps the clock, runs one frame and appends scene, audio and picture
 * lines to lines_. After the last match the test checks that the script met the bomb kinds and
 * events it is meant to cover, then either rewrites the record or compares it line by line. The
 * comparison holds only if clock steps, seeds and the order of the notes stay the same from run to
 * run.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "support/TestSupport.h"

namespace game_test {
namespace {

// Written beside this test; the tests run in the build folder.
const char* const RecordFile = BLASTPIT_TEST_RECORDS "/ScriptedMatch.record";
// Only the value "1" rewrites the record; any other value, or none, leaves the test comparing.
const char* const RewriteVariable = "BLASTPIT_REWRITE_RECORD";

// The step is part of the record: sound lines carry clock ticks, so another length would change
// them even if the rules of play stayed the same.
constexpr uint32_t RecordFrameMs = 16;
constexpr int LastMatch = 3;

// The player's own dice, apart from the game's randomBelow, so that the
// script presses the same buttons whatever the game draws.
struct Hands {
    // The seed, and afterwards the generator's running state. Each roll() moves it on, so an added
    // or dropped roll changes the script from there on.
    uint32_t state;
    int direction = 0;  // 0 stands still; 1..4 left, right, up, down
    int framesLeft = 0;
    bool bomb = false;
    bool detonate = false;

    // Gives 0 to n - 1; n must be positive. The unsigned product wraps at 32 bits by definition,
    // and the upper half is used because the low bits of such a generator repeat quickly. From
    // state 11 the next state is 3548745448, its upper half is 54149, and roll(40) gives 29.
    int roll(int n)
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }

    // A new intention every so often: walk one way for a while, now and then
    // with a bomb or a trigger pull. A bomb is followed by a few steps away
    // and a long walk back into it, the push that kicks.
    void next(bool dropBombs)
    {
        bomb = false;
        detonate = false;
        // framesLeft starts at 0, so the first call picks an intention at once. A value of 20
        // lasts 20 frames, counting the one that set it. The buttons were cleared above, so a bomb
        // or a trigger pull is held for a single frame.
        if (--framesLeft > 0)
            return;
        if (turnBack) {
            turnBack = false;
            // Swaps 1 with 2 and 3 with 4, that is left with right and up with down. Standing
            // still would become -1 here, which is why turnBack is set only together with a walk.
            direction = direction + (direction % 2 == 1 ? 1 : -1);
            framesLeft = 60;
            return;
        }
        framesLeft = 8 + roll(40);
        direction = roll(5);
        // With dropBombs false the roll is skipped, not just ignored, so the same seed takes
        // another course from here on.
        bomb = dropBombs && roll(3) == 0;
        detonate = roll(4) == 0;
        // The rolled length gives way to 20 frames of walking off; the next choice then reverses
        // the walk for 60 frames, long enough to come back past the starting point.
        if (bomb && direction != 0) {
            turnBack = true;
            framesLeft = 20;
        }
    }

    bool turnBack = false;
};

// Holds the record as it grows, together with how far the sounds, the scene and the repeated
// frames have been noted, and the flags for what the script has met.
class MatchRecordTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        input->joypadCount = 2;
        startInput();
        keyboardPlayers = 2;
        totalPlayers = 4;
        // soundsNoted_ starts at 0, so the log has to be empty before the first recorded frame.
        AudioLog::clear();
    }

    // Pads 1 and 2 play players 1 and 2, key sets 1 and 2 players 3 and 4.
    void press(Hands (&hands)[4])
    {
        // Each call writes both states, down and up, so a button from the frame before is released
        // here without letGo().
        for (int pad = 0; pad < 2; ++pad) {
            const Hands& h = hands[pad];
            JoypadState& state = input->joypads[pad];
            state.x = h.direction == 1 ? -1000 : h.direction == 2 ? 1000 : 0;
            state.y = h.direction == 3 ? -1000 : h.direction == 4 ? 1000 : 0;
            state.buttons[0] = h.bomb ? KeyDown : 0;
            state.buttons[1] = h.detonate ? KeyDown : 0;
        }
        for (int set = 0; set < 2; ++set) {
            const Hands& h = hands[2 + set];
            const KeySet& keys = keySets[set];
            setKey(keys.left, h.direction == 1);
            setKey(keys.right, h.direction == 2);
            setKey(keys.up, h.direction == 3);
            setKey(keys.down, h.direction == 4);
            setKey(keys.bomb, h.bomb);
            setKey(keys.detonate, h.detonate);
        }
    }

    // Menus act on a fresh push only, so the controls of the match must be let go before the
    // script works a menu.
    void letGo()
    {
        for (JoypadState& pad : input->joypads)
            pad = JoypadState{};
        for (uint8_t& key : input->keys)
            key = 0;
    }

    // Each player starts the match with his own bomb kind, and all but the
    // mine layer with the kick, so that every kind is laid and kicked.
    static void armPlayers()
    {
        // The order matters to the script: index 2, player 3, is the mine layer, and the last
        // match lets only hands[2] lay bombs.
        const BombKind kinds[] = {BombKind::Piercing, BombKind::Remote, BombKind::Mine, BombKind::Normal};
        for (std::size_t i = 0; i < playerRoster.players.size(); ++i) {
            Player& p = playerRoster.players[i];
            p.bombKind = kinds[i % 4];
            p.canKick = kinds[i % 4] != BombKind::Mine;
            p.bombCapacity = 3;
        }
    }

    // Writes a picture's hash once and counts the frames that repeat it. Pictures A, A, A, B
    // become the lines A, "* 2" and B.
    void noteFrame()
    {
        const uint32_t hash = frameHash();
        if (inFrameRun_ && hash == lastHash_) {
            ++repeats_;
            return;
        }
        flushRepeats();
        std::ostringstream line;
        line << std::hex << hash;
        lines_.push_back(line.str());
        lastHash_ = hash;
        inFrameRun_ = true;
    }

    // Has to run before any other line is added, so that "* n" directly follows the hash it
    // repeats. Ending the run makes the next frame write its hash in full, even if the picture is
    // unchanged.
    void flushRepeats()
    {
        if (repeats_ > 0)
            lines_.push_back("* " + std::to_string(repeats_));
        repeats_ = 0;
        inFrameRun_ = false;
    }

    // Takes up the log where the last call stopped, so the log must not be cleared during the
    // script. Times count from StartTick: a sound with id 7, 160 ticks after it, reads "sound 7
    // @160".
    void noteSounds()
    {
        const std::vector<AudioEvent>& events = AudioLog::events();
        for (; soundsNoted_ < events.size(); ++soundsNoted_) {
            const AudioEvent& e = events[soundsNoted_];
            static const char* const kinds[] = {"sound", "sound-stop", "music", "music-stop"};
            std::ostringstream line;
            line << kinds[static_cast<int>(e.kind)] << ' ' << e.id << " @" << (e.tick - testing_support::StartTick);
            flushRepeats();
            lines_.push_back(line.str());
        }
    }

    void noteScene()
    {
        // Indexed by the value of the scene, so the order must follow SceneState.
        static const char* const names[] = {"title", "intro", "ready", "play", "result"};
        if (scene.current() == sceneNoted_)
            return;
        sceneNoted_ = scene.current();
        flushRepeats();
        std::ostringstream line;
        line << "@ " << names[static_cast<int>(scene.current())] << " frame " << frames_ << " match "
             << testMatch.matchCount.tens() << testMatch.matchCount.ones();
        lines_.push_back(line.str());
    }

    // The clock moves before the frame runs. The notes then go in a fixed order, scene, sounds,
    // picture, which the stored record shares; swapping two of them would make it differ.
    void recordFrame()
    {
        Clock::advance(RecordFrameMs);
        runFrame();
        ++frames_;
        noteScene();
        noteSounds();
        noteFrame();
        seeWhatHappened();
    }

    // The flags are only ever raised, so they cover all the matches together. The order of kinds_
    // must match kindNames at the end of the test.
    void seeWhatHappened()
    {
        kinds_[0] = kinds_[0] || !fieldObjects.normalBombs.empty();
        kinds_[1] = kinds_[1] || !fieldObjects.piercingBombs.empty();
        kinds_[2] = kinds_[2] || !fieldObjects.remoteBombs.empty();
        kinds_[3] = kinds_[3] || !fieldObjects.mines.empty();
        kinds_[4] = kinds_[4] || !fieldObjects.fallingBombs.empty();
        hurried_ = hurried_ || matchClock.hurryActive;
        ghosts_ = ghosts_ || !playerRoster.ghosts.empty();
    }

    int match() const { return testMatch.matchCount.tens() * 10 + testMatch.matchCount.ones(); }

    std::vector<std::string> lines_;
    std::size_t soundsNoted_ = 0;
    // Equal to no scene the game shows, so the first frame always writes a scene line.
    SceneState sceneNoted_ = static_cast<SceneState>(-1);
    uint32_t lastHash_ = 0;
    int repeats_ = 0;
    bool inFrameRun_ = false;
    long frames_ = 0;
    bool kinds_[5] = {};
    bool hurried_ = false;
    bool ghosts_ = false;
};

// Skips blank lines and # comments. A file that cannot be opened gives an empty list, which the
// test reports as a missing record.
std::vector<std::string> readRecord()
{
    std::vector<std::string> lines;
    std::ifstream in(RecordFile);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

// Replaces the whole file. The two header lines start with #, so readRecord() drops them and gives
// back just the lines written here.
void writeRecord(const std::vector<std::string>& lines)
{
    std::ofstream out(RecordFile);
    out << "# Every frame (FNV-1a hash; '* n' repeats it n times) and every sound and\n"
           "# music call of the scripted four-player match in MatchRecordTest.\n";
    for (const std::string& line : lines)
        out << line << '\n';
}

TEST_F(MatchRecordTest, ScriptedMatchShowsAndSoundsAsRecorded)
{
    // Sets only the seeds; the other members keep their defaults. Different seeds send the four
    // players different ways.
    Hands hands[4] = {{11u}, {22u}, {33u}, {44u}};

    // The title for a moment, a move down and back up, then the first player's confirm.
    for (int i = 0; i < 40; ++i)
        recordFrame();
    // A 0 stands for ten frames with nothing pressed: the menu must see a release before it takes
    // another push.
    for (uint8_t key : {keySets[0].down, uint8_t{0}, keySets[0].up, uint8_t{0}}) {
        letGo();
        if (key != 0)
            setKey(key, true);
        for (int i = 0; i < 10; ++i)
            recordFrame();
    }
    input->joypads[0].buttons[0] = KeyDown;
    recordFrame();
    letGo();
    ASSERT_EQ(scene.current(), SceneState::Intro);

    // 193600 ms in steps of 16 ms make 12100 frames. A match that never ends then fails the check
    // for the result instead of looping forever.
    constexpr long MatchFrameLimit = (3600 + 5000 + 181000 + 4000) / RecordFrameMs;
    for (;;) {
        // Read anew each time round: continuing from the result advances the count, and that is
        // what brings the loop to LastMatch.
        const int m = match();
        SCOPED_TRACE("match " + std::to_string(m));
        // The last match is left to the hurry: only the mine layer lays anything.
        const bool leftToTheHurry = m == LastMatch;
        // Arms the players just once a match, before its first frame of play; doing it again would
        // overwrite whatever the match had changed since.
        bool armed = false;
        long frames = 0;
        while (!scene.is(SceneState::Result) && frames < MatchFrameLimit) {
            if (scene.is(SceneState::Play)) {
                if (!armed)
                    armPlayers();
                armed = true;
                // The hands move on only during play, so the length of an intro does not use up
                // their rolls. In the last match the others still walk and pull the trigger.
                for (int i = 0; i < 4; ++i)
                    hands[i].next(!leftToTheHurry || i == 2);
                press(hands);
            }
            recordFrame();
            ++frames;
        }
        ASSERT_EQ(scene.current(), SceneState::Result);
        letGo();
        for (int i = 0; i < 60; ++i)
            recordFrame();
        if (m == LastMatch)
            break;
        // The result menu: player 4 moves to quit and back, player 3 continues.
        for (uint8_t key : {keySets[1].down, uint8_t{0}, keySets[1].down, uint8_t{0}, keySets[0].bomb}) {
            letGo();
            if (key != 0)
                setKey(key, true);
            for (int i = 0; i < 6; ++i)
                recordFrame();
        }
        letGo();
        ASSERT_EQ(scene.current(), SceneState::Intro);
    }
    // A run of equal frames still being counted would otherwise be missing from the end of the
    // record.
    flushRepeats();

    // What the record must cover.
    const char* const kindNames[] = {"normal", "piercing", "remote", "mine", "falling"};
    // Checked before any rewriting, so that a rewrite also shows when the script no longer reaches
    // one of these. A failure here does not stop the test.
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(kinds_[k]) << kindNames[k] << " bombs were laid";
    EXPECT_TRUE(hurried_);
    EXPECT_TRUE(ghosts_);
    EXPECT_GT(AudioLog::soundCount(SoundEffect::BombKicked), 0);
    EXPECT_GT(AudioLog::soundCount(SoundEffect::HurryBombFalls), 0);

    // The skip leaves the test, so a run that has just written the record is not reported as a
    // comparison that passed.
    if (const char* rewrite = std::getenv(RewriteVariable); rewrite != nullptr && std::string(rewrite) == "1") {
        writeRecord(lines_);
        GTEST_SKIP() << "record rewritten: " << RecordFile;
    }

    const std::vector<std::string> recorded = readRecord();
    const char* const why = "This record pins every frame and sound of a scripted match; a change of the rules of play "
                            "changes it on purpose: rerun with BLASTPIT_REWRITE_RECORD=1 to rewrite the record "
                            "and say why in the commit.";
    ASSERT_FALSE(recorded.empty()) << "no record at " << RecordFile << ". " << why;
    std::string lastScene;
    for (std::size_t i = 0; i < lines_.size() && i < recorded.size(); ++i) {
        if (lines_[i][0] == '@')
            lastScene = lines_[i];
        ASSERT_EQ(lines_[i], recorded[i])
            << "first difference at record line " << i << ", after \"" << lastScene << "\". " << why;
    }
    ASSERT_EQ(lines_.size(), recorded.size()) << why;
}

}  // namespace
}  // namespace game_test
