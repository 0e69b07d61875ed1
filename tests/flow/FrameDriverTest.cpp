/*
 * Checks which objects a frame calls, and in what order, for each scene. The fixture hands
 * testMatch a trace that collects the names of the calls, and the tests compare it after a single
 * frame. The scene is read again before the top layer, so a change made by the field steps can
 * already alter what is drawn last. Each frame tested here ends with present, even one that could
 * not begin.
 */
#include "flow/MatchClock.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

using Trace = std::vector<std::string>;

// Shared by the ready, play and result scenes, which differ only in the calls around it. Players
// come last and so meet the grid as this frame's bombs have left it.
const std::vector<std::string> fieldSteps = {
    "MatchClock::update",          "FieldObjects::update", "Arena::updateBlocksAndItems",
    "FieldObjects::updateFalling", "PlayerRoster::update",
};

Trace joined(std::initializer_list<Trace> parts)
{
    Trace all;
    for (const Trace& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

class FrameDriverTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Attached after the base set-up, so that calls made there are not recorded.
        testMatch.trace = &trace;
    }

    // googletest builds a new fixture for each test, so the trace starts empty. Tests that start a
    // game or run a frame first clear it before the frame they check.
    Trace trace;
};

struct DispatchCase {
    const char* name;
    SceneState scene;
    bool hurry;
    Trace expected;
};

TEST_F(FrameDriverTest, EachSceneCallsItsObjectsInOrder)
{
    // The ready scene reads no input, and the result scene keeps the field running beneath its
    // screen. A value outside the enum still begins, ends and presents the frame.
    const DispatchCase cases[] = {
        {"title",
         SceneState::Title,
         false,
         {"beginFrame", "updateMenuInput", "TitleScreen::draw", "endFrame", "present"}},
        {"intro", SceneState::Intro, false, {"beginFrame", "StageIntro::update", "endFrame", "present"}},
        {"ready", SceneState::Ready, false,
         joined({{"beginFrame"}, fieldSteps, {"MatchClock::updateReady", "endFrame", "present"}})},
        {"play", SceneState::Play, false,
         joined({{"beginFrame", "updateMatchInput"}, fieldSteps, {"endFrame", "present"}})},
        {"play in the hurry", SceneState::Play, true,
         joined({{"beginFrame", "updateMatchInput"}, fieldSteps, {"MatchClock::updateHurry", "endFrame", "present"}})},
        {"result", SceneState::Result, false,
         joined({{"beginFrame", "updateMenuInput"}, fieldSteps, {"ResultScreen::draw", "endFrame", "present"}})},
        {"out of range", static_cast<SceneState>(42), false, {"beginFrame", "endFrame", "present"}},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        startNewGameFromTitle();
        // Far from the end of the countdown, so no frame changes the scene.
        matchClock.readyPending = false;
        matchClock.clockTick = Clock::tick();
        matchClock.hurryActive = c.hurry;
        matchClock.hurryStart = Clock::tick();
        scene.restore(c.scene);
        trace.clear();
        frame();
        EXPECT_EQ(trace, c.expected);
        EXPECT_EQ(scene.current(), c.scene);
    }
}

TEST_F(FrameDriverTest, SceneIsReadAgainBeforeTheTopLayer)
{
    startNewGameFromTitle();

    // The countdown ends in MatchClock::updateReady itself: nothing more runs that frame.
    scene.restore(SceneState::Ready);
    matchClock.readyPending = false;
    matchClock.clockTick = Clock::tick() - 6000;
    trace.clear();
    frame();
    EXPECT_EQ(scene.current(), SceneState::Play);
    EXPECT_EQ(trace.back(), "present");
    EXPECT_EQ(trace[trace.size() - 3], "MatchClock::updateReady");

    // Time running out during Play already shows the result in the same frame.
    matchClock.minutes = 0;
    matchClock.secondTens = 0;
    matchClock.secondOnes = 1;
    // With one second left, 2000 ms run the time out in MatchClock::update, the first field step.
    // The other steps still run, and the input stays that of play because it was read before the
    // change.
    matchClock.clockTick = Clock::tick() - 2000;
    trace.clear();
    frame();
    EXPECT_EQ(scene.current(), SceneState::Result);
    EXPECT_EQ(trace,
              joined({{"beginFrame", "updateMatchInput"}, fieldSteps, {"ResultScreen::draw", "endFrame", "present"}}));
}

TEST_F(FrameDriverTest, FailedBeginAdvancesNothingButStillPresents)
{
    startNewGameFromTitle();
    // The first intro frame leaves start and now at the same tick, which the later check on now
    // relies on.
    frame();
    const uint32_t introStart = stageIntro.start;
    const size_t soundsBefore = AudioLog::events().size();

    renderer.failNextBegin = true;
    trace.clear();
    frame();
    // A frame that was not begun is not ended either.
    EXPECT_EQ(trace, (Trace{"beginFrame", "present"}));
    EXPECT_EQ(AudioLog::events().size(), soundsBefore);
    EXPECT_EQ(stageIntro.now, introStart + 0u) << "the intro did not look at the clock";
    EXPECT_EQ(renderer.sprite().pixel(160, 120), 0xFF000000u);

    // Timers on the tick counter have moved on meanwhile.
    frame();
    // The clock went on during the failed frame, so the next good one sees two frames' worth of
    // time.
    EXPECT_EQ(ticksBetween(stageIntro.start, stageIntro.now), static_cast<int32_t>(2 * FrameMs));
}

TEST_F(FrameDriverTest, TitleConfirmStillDrawsTheTitleInThatFrame)
{
    // The key takes effect in updateMenuInput, yet the title is still drawn afterwards. Unlike the
    // result screen when time runs out, the new scene shows only from the next frame on.
    setKey(KeyCode::R, true);
    frame();
    EXPECT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(trace, (Trace{"beginFrame", "updateMenuInput", "TitleScreen::draw", "endFrame", "present"}));
    EXPECT_EQ(pixel(0, 0), texel(TextureId::Title, 0, 0));
}

}  // namespace
}  // namespace game_test
