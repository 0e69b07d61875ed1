#include "flow/GameFlow.h"

#include "core/ProgramValues.h"
#include "flow/MatchState.h"
#include "flow/MenuInput.h"
#include "platform/Renderer.h"
#include "players/MatchControls.h"

namespace {

void note(const MatchState& m, const char* step)
{
    if (m.trace != nullptr)
        m.trace->emplace_back(step);
}

// The menus' confirm acts once every player's press of the frame is read.
void takeMenuChoice(MatchState& m, MenuChoice choice)
{
    switch (choice) {
    case MenuChoice::None: break;
    case MenuChoice::Play:
        newGame(m);
        m.scene.change(SceneState::Intro);
        break;
    case MenuChoice::Quit: requestQuit(); break;
    }
}

void runFieldSequence(MatchState& m, InputSystem& devices, bool playing, bool resultShown)
{
    MenuChoice choice = MenuChoice::None;
    if (playing) {
        note(m, "updateMatchInput");
        updateMatchInput(devices, m.inputs, m.seating, m.playerRoster, m.cpuPlayers, m.arena, m.fieldObjects);
    } else if (resultShown) {
        note(m, "updateMenuInput");
        choice = updateMenuInput(devices, m.inputs, m.seating, m.resultScreen.continueSelected, m.sounds);
    }
    // The next match is set up in this same frame, before the field runs on.
    takeMenuChoice(m, choice);
    note(m, "MatchClock::update");
    const bool timeUp = m.matchClock.update(m.scene, m.arena, m.playerRoster, m.seating, m.sounds);
    if (timeUp && m.scene.is(SceneState::Play)) {
        m.playerRoster.endWithoutWinner();
        m.scene.change(SceneState::Result);
    }
    note(m, "FieldObjects::update");
    m.fieldObjects.update(m.arena, m.sounds, m.playerRoster.cellsInPlay());
    note(m, "Arena::updateBlocksAndItems");
    m.arena.updateBlocksAndItems(m.random);
    note(m, "FieldObjects::updateFalling");
    m.fieldObjects.updateFalling(m.arena, m.sounds, m.playerRoster.cellsInPlay());
    note(m, "PlayerRoster::update");
    m.playerRoster.update(m.arena, m.fieldObjects, m.random, m.sounds, m.scene.is(SceneState::Play));
    if (m.playerRoster.resultDue() && m.scene.is(SceneState::Play))
        m.scene.change(SceneState::Result);
    if (m.matchClock.hurryActive) {
        note(m, "MatchClock::updateHurry");
        m.matchClock.updateHurry(m.arena, m.fieldObjects, m.random, m.sounds);
    }
    // Anything above may have ended the match or the countdown in this frame.
    if (m.scene.is(SceneState::Ready)) {
        note(m, "MatchClock::updateReady");
        if (m.matchClock.updateReady(m.sounds))
            m.scene.change(SceneState::Play);
    } else if (m.scene.is(SceneState::Result)) {
        note(m, "ResultScreen::draw");
        m.resultScreen.draw(m.playerRoster, m.seating);
    }
}

}  // namespace

bool runFrame(MatchState& m, InputSystem& devices)
{
    // What this frame asks to be heard, and nothing a frame before it asked.
    m.sounds.clear();
    note(m, "beginFrame");
    const bool begun = renderer.beginFrame();
    if (begun) {
        switch (m.scene.current()) {
        case SceneState::Title:
            note(m, "updateMenuInput");
            takeMenuChoice(m, updateMenuInput(devices, m.inputs, m.seating, m.titleScreen.startSelected, m.sounds));
            note(m, "TitleScreen::draw");
            m.titleScreen.draw();
            break;
        case SceneState::Intro:
            note(m, "StageIntro::update");
            if (m.stageIntro.update(m.arena, m.matchCount, m.sounds))
                m.scene.change(SceneState::Ready);
            break;
        case SceneState::Ready:
        case SceneState::Play:
        case SceneState::Result:
            runFieldSequence(m, devices, m.scene.is(SceneState::Play), m.scene.is(SceneState::Result));
            break;
        }
        note(m, "endFrame");
        renderer.endFrame();
    }
    note(m, "present");
    renderer.present();
    return begun;
}

void newGame(MatchState& m)
{
    m.matchCount.countMatch();
    m.playerRoster.resetForMatch(m.seating.totalPlayers);
    for (CpuPlayer& cpu : m.cpuPlayers)
        cpu.resetForMatch();
    m.fieldObjects.reset();
    m.arena.setupMatch(m.random);
    m.matchClock.setupMatch();
    m.resultScreen.init();
}
