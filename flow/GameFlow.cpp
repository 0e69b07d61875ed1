/*
 * Runs each frame from clearing the sounds to presenting the picture, and resets the match for a
 * new game. The scene decides what happens between beginFrame and endFrame; Ready, Play and Result
 * share one field sequence. Updating and drawing are done together, so a frame that cannot begin
 * skips both and the match stands still.
 */
#include "flow/GameFlow.h"

#include "core/FrameSounds.h"
#include "core/TwoDigits.h"

#include "core/StateHash.h"

#include "arena/Arena.h"
#include "field/FieldObjects.h"
#include "flow/MatchClock.h"
#include "flow/MenuInput.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/StageIntro.h"
#include "flow/TitleScreen.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "players/CpuPlayer.h"
#include "players/MatchControls.h"
#include "players/PlayerRoster.h"

void GameFlow::note(const char* step)
{
    if (trace != nullptr)
        trace->emplace_back(step);
}

bool GameFlow::runFrame()
{
    // What this frame asks to be heard, and nothing a frame before it asked.
    frameSounds.clear();
    note("beginFrame");
    const bool begun = renderer.beginFrame();
    if (begun) {
        switch (scene.current()) {
        case SceneState::Title:
            note("updateMenuInput");
            updateMenuInput(inputSystem);
            note("TitleScreen::draw");
            titleScreen.draw();
            break;
        case SceneState::Intro:
            note("StageIntro::update");
            stageIntro.update();
            break;
        case SceneState::Ready:
        case SceneState::Play:
        // Both flags hold the scene as the frame began and choose the input to read; later steps
        // ask the scene again, since it may change on the way.
        case SceneState::Result: runFieldSequence(scene.is(SceneState::Play), scene.is(SceneState::Result)); break;
        default: break;
        }
        note("endFrame");
        renderer.endFrame();
    }
    note("present");
    renderer.present();
    return begun;
}

void GameFlow::runFieldSequence(bool playing, bool resultShown)
{
    // In the Ready scene neither flag is set, so no input is read.
    if (playing) {
        note("updateMatchInput");
        updateMatchInput(inputSystem);
    } else if (resultShown) {
        note("updateMenuInput");
        updateMenuInput(inputSystem);
    }
    note("MatchClock::update");
    matchClock.update();
    note("FieldObjects::update");
    fieldObjects.update(playerRoster.cellsInPlay());
    note("Arena::updateBlocksAndItems");
    arena.updateBlocksAndItems();
    note("FieldObjects::updateFalling");
    fieldObjects.updateFalling(playerRoster.cellsInPlay());
    note("PlayerRoster::update");
    // Players come after bombs and blocks, so the grid already holds this frame's blasts.
    playerRoster.update(scene.is(SceneState::Play));
    // The scene is asked again so that a match already ended is not moved to Result twice.
    if (playerRoster.resultDue() && scene.is(SceneState::Play))
        scene.change(SceneState::Result);
    if (matchClock.hurryActive) {
        note("MatchClock::updateHurry");
        matchClock.updateHurry();
    }
    // Anything above may have ended the match or the countdown in this frame.
    if (scene.is(SceneState::Ready)) {
        note("MatchClock::updateReady");
        matchClock.updateReady();
    } else if (scene.is(SceneState::Result)) {
        note("ResultScreen::draw");
        resultScreen.draw();
    }
}

void GameFlow::newGame()
{
    countMatch();
    playerRoster.resetForMatch();
    for (CpuPlayer& cpu : cpuPlayers)
        cpu.resetForMatch();
    fieldObjects.reset();
    arena.setupMatch();
    matchClock.setupMatch();
    resultScreen.init();
}

// Ones 9 and tens 1 become 0 and 2, so match 19 is followed by 20.
void GameFlow::countMatch() { countOnTwoDigits(matchOnes, matchTens); }

void GameFlow::hashInto(StateHash& h) const { h.add(matchOnes, matchTens); }
