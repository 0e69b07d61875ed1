/*
 * Lets the title stand untouched until the demo match starts, then ends that match by a press or
 * by its own clock and checks that the people's set-up returns. Time is counted in frames, and the
 * scene is read just before and just after each limit. The computer players' strength is set to
 * Hard beforehand so that its return can be seen.
 */
#include "flow/TitleDemo.h"
#include "flow/Scene.h"
#include "support/GameFixture.h"

#include "platform/Clock.h"

namespace game_test {
namespace {

// Two people at the key sets, nobody touching anything on the title.
class TitleDemoTest : public GameTest {
protected:
    void quietFor(int32_t ms)
    {
        // Whole frames are run, so a wait can overrun by less than one frame; the waits below keep
        // at least 100 ms from a limit.
        for (int32_t t = 0; t < ms; t += static_cast<int32_t>(FrameMs))
            frame();
    }

    void press(uint8_t key)
    {
        setKey(key, true);
        frame();
        setKey(key, false);
        frame();
    }

    void expectPeopleSeated()
    {
        EXPECT_EQ(totalPlayers, 2);
        EXPECT_EQ(keyboardPlayers, 2);
        EXPECT_EQ(computerPlayers, 0);
        EXPECT_EQ(testMatch.options.cpuLevel, CpuLevel::Hard) << "the people's strength comes back";
    }
};

TEST_F(TitleDemoTest, AfterThirtyQuietSecondsFourNormalComputerPlayersPlayUntilAnyPress)
{
    testMatch.options.cpuLevel = CpuLevel::Hard;
    frame();
    quietFor(TitleDemo::QuietMs - 200);
    EXPECT_EQ(scene.current(), SceneState::Title) << "not before thirty seconds";
    quietFor(400);
    ASSERT_EQ(scene.current(), SceneState::Intro);
    EXPECT_EQ(totalPlayers, 4);
    EXPECT_EQ(computerPlayers, 4);
    for (const CpuPlayer& cpu : cpuPlayers)
        EXPECT_EQ(cpu.level(), TitleDemo::Level);
    // The frame limit makes a match that never starts fail below instead of hanging.
    for (int i = 0; i < 2000 && !scene.is(SceneState::Play); ++i)
        frame();
    ASSERT_EQ(scene.current(), SceneState::Play);
    quietFor(3000);
    EXPECT_EQ(scene.current(), SceneState::Play) << "the computer players play on their own";

    // The first set's bomb key, the title's confirm: it ends the demo and
    // starts nothing on the title.
    press(keySets[0].bomb);
    EXPECT_EQ(scene.current(), SceneState::Title);
    expectPeopleSeated();
    EXPECT_EQ(testMatch.matchCount.tens() * 10 + testMatch.matchCount.ones(), 0) << "the demo's match is not counted";
    for (const Player& p : playerRoster.players)
        EXPECT_EQ(p.winsOnes + p.winsTens, 0);
    // A quiet count left over from before the demo would start it again within this second.
    quietFor(1000);
    EXPECT_EQ(scene.current(), SceneState::Title);
}

TEST_F(TitleDemoTest, APressOnTheTitleStartsTheWaitAgain)
{
    testMatch.options.cpuLevel = CpuLevel::Hard;
    frame();
    quietFor(20000);
    press(keySets[1].down);
    // Together with the 20 seconds before the press this is 19 seconds past QuietMs, so the title
    // stays only if the press began the count afresh.
    quietFor(TitleDemo::QuietMs - 1000);
    EXPECT_EQ(scene.current(), SceneState::Title);
    quietFor(2000);
    EXPECT_EQ(scene.current(), SceneState::Intro);
}

TEST_F(TitleDemoTest, TheDemosResultGoesBackToTheTitleAfterAWhile)
{
    testMatch.options.cpuLevel = CpuLevel::Hard;
    frame();
    quietFor(TitleDemo::QuietMs + 100);
    ASSERT_EQ(scene.current(), SceneState::Intro);
    // Intro, countdown, three minutes and then some.
    for (int i = 0; i < 200000 / static_cast<int>(FrameMs) && !scene.is(SceneState::Result); ++i)
        frame();
    ASSERT_EQ(scene.current(), SceneState::Result);
    quietFor(TitleDemo::ResultMs - 500);
    EXPECT_EQ(scene.current(), SceneState::Result);
    quietFor(1000);
    EXPECT_EQ(scene.current(), SceneState::Title);
    expectPeopleSeated();
}

}  // namespace
}  // namespace game_test
