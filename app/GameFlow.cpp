/*
 * Drives one frame at a time: the current scene's input, updates and drawing run between
 * beginFrame and endFrame, then the frame is presented. The scene is the shared sceneState, which
 * the called steps can change while a frame is under way. Each step is also noted by name, in call
 * order, when a trace is attached.
 */
#include "app/GameFlow.h"

#include "app/MenuInput.h"
#include "app/SceneState.h"
#include "app/TitleScreen.h"
#include "arena/Arena.h"
#include "arena/ResultScreen.h"
#include "arena/StageIntro.h"
#include "field/FieldObjects.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "players/CpuPlayer.h"
#include "players/MatchControls.h"
#include "players/PlayerRoster.h"

GameFlow::GameFlow() { sceneState = SceneState::Title; }

void GameFlow::note(const char* step)
{
    if (trace != nullptr)
        trace->emplace_back(step);
}

void GameFlow::runFrame()
{
    note("beginFrame");
    const bool begun = renderer.beginFrame();
    // When the frame cannot begin, the scene's input and updates are skipped as well, so the game
    // stands still for that frame; present is still called.
    if (begun) {
        // The scene is chosen once per frame. If the title's input changes it, the title is still
        // drawn and the new scene waits for the next frame.
        switch (sceneState) {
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
        case SceneState::Result:
            runFieldSequence(sceneState == SceneState::Play, sceneState == SceneState::Result);
            break;
        default: break;
        }
        note("endFrame");
        renderer.endFrame();
    }
    note("present");
    renderer.present();
}

// The two flags hold the scene as it was on entry and decide which input is read; Ready reads
// none. The checks at the end use sceneState afresh, so a match that ends in this frame shows its
// result at once, but menu input follows a frame later.
void GameFlow::runFieldSequence(bool playing, bool resultShown)
{
    if (playing) {
        note("updateMatchInput");
        updateMatchInput(inputSystem);
    } else if (resultShown) {
        note("updateMenuInput");
        updateMenuInput(inputSystem);
    }
    note("Arena::update");
    arena.update();
    note("FieldObjects::update");
    fieldObjects.update();
    note("Arena::updateBlocksAndItems");
    arena.updateBlocksAndItems();
    note("FieldObjects::updateFalling");
    fieldObjects.updateFalling();
    note("PlayerRoster::update");
    playerRoster.update();
    if (arena.hurryActive) {
        note("Arena::updateHurry");
        arena.updateHurry();
    }
    // Anything above may have ended the match or the countdown in this frame.
    if (sceneState == SceneState::Ready) {
        note("Arena::updateReady");
        arena.updateReady();
    } else if (sceneState == SceneState::Result) {
        note("ResultScreen::draw");
        resultScreen.draw();
    }
}

// Leaves the scene alone: the menu code switches to the intro after this returns. The match number
// is already the new one while the rest is reset.
void GameFlow::newGame()
{
    countMatch();
    playerRoster.resetForMatch();
    for (CpuPlayer& cpu : cpuPlayers)
        cpu.resetForMatch();
    fieldObjects.reset();
    arena.setupMatch();
    resultScreen.init();
}

// Keeps the number as two decimal digits and stops at 99: 09 becomes 10, and 99 first rolls over
// to tens = 10, then is set back to 99.
void GameFlow::countMatch()
{
    matchOnes += 1;
    if (matchOnes > 9) {
        matchOnes = 0;
        matchTens += 1;
        if (matchTens > 9) {
            matchOnes = 9;
            matchTens = 9;
        }
    }
}
