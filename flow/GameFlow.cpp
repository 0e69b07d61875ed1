#include "flow/GameFlow.h"

#include "core/ProgramValues.h"
#include "flow/MatchState.h"
#include "flow/MenuInput.h"
#include "platform/Clock.h"
#include "platform/InputSystem.h"
#include "platform/Renderer.h"
#include "platform/TuneId.h"
#include "players/MatchControls.h"

namespace {

// A stick pushed this far counts as somebody at the machine.
constexpr int32_t HalfDeflection = 500;

void note(const MatchState& m, const char* step)
{
    if (m.trace != nullptr)
        m.trace->emplace_back(step);
}

bool inMatch(SceneState s)
{
    return s == SceneState::Intro || s == SceneState::Ready || s == SceneState::Play || s == SceneState::Result;
}

// A new championship starts at the title: the first stage, the first match,
// no wins. The dice, the seats and the options stay.
void returnToTitle(MatchState& m)
{
    m.playerRoster = PlayerRoster{};
    m.fieldObjects.reset();
    m.arena = Arena{};
    m.matchClock = MatchClock{};
    m.stageIntro = StageIntro{};
    m.resultScreen = ResultScreen{};
    m.matchCount = MatchCount{};
    for (CpuPlayer& cpu : m.cpuPlayers)
        cpu.resetForMatch();
    m.titleScreen.init();
    // The title's own tune loads while nothing plays, ready for its first frame.
    m.sounds.stopTunes();
    m.sounds.prepareTune(Tune::Title);
    m.scene.change(SceneState::Title);
}

// The result's Continue: the next match, or the champion when the winner
// has the wins the championship asks for.
void continueAfterResult(MatchState& m)
{
    const int32_t winner = m.playerRoster.winner();
    const auto& players = m.playerRoster.players;
    if (m.options.winsNeeded != GameOptions::Endless && winner >= 0 &&
        static_cast<std::size_t>(winner) < players.size()) {
        const Player& p = players[static_cast<std::size_t>(winner)];
        const int32_t wins = p.winsTens * 10 + p.winsOnes + 1;
        if (wins >= m.options.winsNeeded) {
            m.championScreen.crown(winner, wins, m.time.now());
            m.scene.change(SceneState::Champion);
            return;
        }
    }
    newGame(m);
    m.scene.change(SceneState::Intro);
}

// A joypad plugged in since the seats were taken joins at the title, for the
// next match. The count is the frame's input, so a replay seats it alike.
void seatPluggedJoypads(MatchState& m, const InputSystem& devices)
{
    while (m.seating.joypadCount < devices.joypadSlots())
        if (!m.seating.seatJoypad())
            return;
}

// Anybody at the machine holding a key, a button or a stick this frame, as
// the menu's last read of the keyboard and of the people's pads saw it.
bool anybodyActs(const InputState& in, const Seating& seating)
{
    for (const uint8_t key : in.keyState)
        if (isDown(key))
            return true;
    for (int s = 0; s < seating.joypadCount && s < 4; ++s) {
        const JoypadState& pad = in.joyState[s];
        if (pad.x <= -HalfDeflection || pad.x >= HalfDeflection || pad.y <= -HalfDeflection || pad.y >= HalfDeflection)
            return true;
        for (const uint8_t button : pad.buttons)
            if (isDown(button))
                return true;
    }
    return false;
}

// Four computer players of the demo's strength take every seat.
void startDemo(MatchState& m)
{
    TitleDemo& demo = m.demo;
    demo.running = true;
    demo.resultSeen = false;
    demo.seating = m.seating;
    demo.level = m.options.cpuLevel;
    m.seating = Seating{4, 0, 0, 4};
    m.options.cpuLevel = TitleDemo::Level;
    newGame(m);
    m.scene.change(SceneState::Intro);
}

// Back to the title with the people's own seats and strength; the press
// that ended the demo does nothing on the title.
void endDemo(MatchState& m)
{
    TitleDemo& demo = m.demo;
    m.seating = demo.seating;
    m.options.cpuLevel = demo.level;
    demo = TitleDemo{};
    returnToTitle(m);
    m.inputs.menuLatchesPending = true;
}

// In the demo anything the people do ends it; so does its result, after a while.
void watchDemo(MatchState& m, InputSystem& devices)
{
    TitleDemo& demo = m.demo;
    const MenuPresses presses = readMenuInput(devices, m.inputs, demo.seating, m.options.keys);
    if (presses.escape || presses.windowBack || anybodyActs(m.inputs, demo.seating)) {
        endDemo(m);
        return;
    }
    if (!m.scene.is(SceneState::Result))
        return;
    if (!demo.resultSeen) {
        demo.resultSeen = true;
        demo.resultSince = m.time.now();
    } else if (ticksBetween(demo.resultSince, m.time.now()) >= TitleDemo::ResultMs) {
        endDemo(m);
    }
}

void runTitle(MatchState& m, InputSystem& devices)
{
    seatPluggedJoypads(m, devices);
    if (m.titleScreen.tunePending) {
        m.sounds.playTune(Tune::Title);
        m.titleScreen.tunePending = false;
    }
    note(m, "updateMenuInput");
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    TitleDemo& demo = m.demo;
    if (!demo.timing || anybodyActs(m.inputs, m.seating)) {
        demo.timing = true;
        demo.quietSince = m.time.now();
    } else if (ticksBetween(demo.quietSince, m.time.now()) >= TitleDemo::QuietMs) {
        startDemo(m);
        return;
    }
    if (presses.escape) {
        requestQuit();
    } else {
        bool moved = false;
        const int32_t chosen = moveMenuCursor(presses, TitleScreen::Entries, m.titleScreen.cursor, moved);
        if (moved)
            m.sounds.effect(SoundEffect::MenuMove);
        switch (chosen) {
        case TitleScreen::Start:
            m.sounds.effect(SoundEffect::MenuConfirm);
            newGame(m);
            m.scene.change(SceneState::Intro);
            break;
        case TitleScreen::Options:
            m.sounds.effect(SoundEffect::MenuConfirm);
            m.optionsScreen.open();
            m.scene.change(SceneState::Options);
            break;
        case TitleScreen::Quit: requestQuit(); break;
        default: break;
        }
    }
    note(m, "TitleScreen::draw");
    m.titleScreen.draw();
}

void runOptions(MatchState& m, InputSystem& devices)
{
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    switch (m.optionsScreen.update(presses, m.options, m.sounds)) {
    case OptionsScreen::Choice::None: break;
    case OptionsScreen::Choice::Back: m.scene.change(SceneState::Title); break;
    case OptionsScreen::Choice::KeySet1:
    case OptionsScreen::Choice::KeySet2:
        m.keysScreen.open(m.optionsScreen.row() == OptionsScreen::Row::KeySet1 ? 0 : 1);
        m.scene.change(SceneState::Keys);
        break;
    }
    if (m.scene.is(SceneState::Title))
        m.titleScreen.draw();
    else if (m.scene.is(SceneState::Keys))
        m.keysScreen.draw(renderer.sprite(), m.options);
    else
        m.optionsScreen.draw(renderer.sprite(), m.options);
}

void runKeys(MatchState& m, InputSystem& devices)
{
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    if (m.keysScreen.update(presses, m.inputs, m.options, m.sounds) == KeysScreen::Choice::Back)
        m.scene.change(SceneState::Options);
    if (m.scene.is(SceneState::Options))
        m.optionsScreen.draw(renderer.sprite(), m.options);
    else
        m.keysScreen.draw(renderer.sprite(), m.options);
}

void runChampion(MatchState& m, InputSystem& devices)
{
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    if (m.championScreen.update(presses, m.time.now())) {
        returnToTitle(m);
        m.titleScreen.draw();
        return;
    }
    m.championScreen.draw(renderer.sprite());
}

// The result menu: continue or quit, as the title's first and last entries.
void takeResultMenu(MatchState& m, InputSystem& devices)
{
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    int32_t cursor = m.resultScreen.continueSelected ? 0 : 1;
    bool moved = false;
    const int32_t chosen = moveMenuCursor(presses, 2, cursor, moved);
    m.resultScreen.continueSelected = cursor == 0;
    if (moved)
        m.sounds.effect(SoundEffect::MenuMove);
    if (chosen == 0) {
        m.sounds.effect(SoundEffect::MenuConfirm);
        continueAfterResult(m);
    } else if (chosen == 1) {
        requestQuit();
    }
}

void runFieldSequence(MatchState& m, InputSystem& devices, bool playing, bool resultShown)
{
    if (playing) {
        note(m, "updateMatchInput");
        updateMatchInput(devices, m.inputs, m.seating, m.options.keys, m.playerRoster, m.cpuPlayers, m.arena,
                         m.fieldObjects);
    } else if (resultShown) {
        note(m, "updateMenuInput");
        // The next match is set up in this same frame, before the field runs on.
        takeResultMenu(m, devices);
    }
    if (m.scene.is(SceneState::Champion)) {
        m.championScreen.draw(renderer.sprite());
        return;
    }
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

// While paused nothing of the match runs: the field stands as it was drawn
// last, dimmed under the menu.
void runPaused(MatchState& m, InputSystem& devices)
{
    const MenuPresses presses = readMenuInput(devices, m.inputs, m.seating, m.options.keys);
    switch (m.pause.update(presses, m.sounds)) {
    case PauseMenu::Choice::None: break;
    case PauseMenu::Choice::Resume: m.sounds.resumeTunes(); break;
    case PauseMenu::Choice::Title:
        m.sounds.resumeTunes();
        returnToTitle(m);
        m.titleScreen.draw();
        return;
    case PauseMenu::Choice::Quit: requestQuit(); break;
    }
    renderer.sprite().drawHeld();
    if (m.pause.shown())
        m.pause.draw(renderer.sprite());
}

}  // namespace

bool runFrame(MatchState& m, InputSystem& devices, uint32_t tick)
{
    // What this frame asks to be heard, and nothing a frame before it asked.
    m.sounds.clear();
    if (readScreenSwitch(devices, m.inputs))
        m.options.fullScreen = !m.options.fullScreen;
    if (m.demo.running && !m.pause.shown())
        watchDemo(m, devices);
    if (inMatch(m.scene.current()) && !m.demo.running && !m.pause.shown() &&
        readPauseKeys(devices, m.inputs, m.seating)) {
        m.pause.open();
        // The picture the pause stands over, before the frame draws another.
        renderer.sprite().hold();
        m.inputs.menuLatchesPending = true;
        m.sounds.holdTunes();
    }
    const bool paused = m.pause.shown();
    m.time.advance(tick, !paused);
    Clock::freeze(m.time.now());
    note(m, "beginFrame");
    const bool begun = renderer.beginFrame();
    if (begun) {
        if (paused) {
            runPaused(m, devices);
        } else {
            switch (m.scene.current()) {
            case SceneState::Title: runTitle(m, devices); break;
            case SceneState::Options: runOptions(m, devices); break;
            case SceneState::Keys: runKeys(m, devices); break;
            case SceneState::Champion: runChampion(m, devices); break;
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
        }
        note(m, "endFrame");
        renderer.endFrame();
    }
    // The picture the pause stood over is not kept once play goes on.
    if (!m.pause.shown() && renderer.sprite().holding())
        renderer.sprite().letGoHeld();
    Clock::thaw();
    note(m, "present");
    renderer.present();
    return begun;
}

void newGame(MatchState& m)
{
    m.matchCount.countMatch();
    m.playerRoster.resetForMatch(m.seating.totalPlayers);
    for (CpuPlayer& cpu : m.cpuPlayers) {
        cpu.resetForMatch();
        cpu.setLevel(m.options.cpuLevel);
    }
    m.fieldObjects.reset();
    m.arena.setupMatch(m.random);
    m.matchClock.setupMatch();
    m.resultScreen.init();
}
