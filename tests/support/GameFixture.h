#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/FrameSounds.h"
#include "core/GridGeometry.h"
#include "core/ProgramValues.h"
#include "field/FieldObjects.h"
#include "flow/GameFlow.h"
#include "flow/MatchClock.h"
#include "flow/ResultScreen.h"
#include "flow/Scene.h"
#include "flow/StageIntro.h"
#include "flow/TitleScreen.h"
#include "platform/AudioLog.h"
#include "platform/InputDevices.h"
#include "platform/InputSystem.h"
#include "platform/KeyCodes.h"
#include "platform/MusicPlayer.h"
#include "platform/Renderer.h"
#include "platform/SoundBank.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"
#include "players/PlayerRoster.h"
#include "support/TestMatch.h"

namespace game_test {

constexpr uint32_t FrameMs = 8;

// Every texel of a synthetic picture is opaque and tells which picture and
// which texel it is, so a pixel of the frame shows exactly what was drawn there.
uint32_t syntheticTexel(TextureId id, int x, int y);
void installSyntheticPictures();

// A fresh test match, manual time, a fixed seed, scripted input
// (keyboard players only unless a test says otherwise) and recorded audio.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the clock on, then runs one frame.
    void frame(uint32_t ms = FrameMs);
    // Runs one frame at the clock's time, and plays what it asked to be heard.
    static void runFrame();
    // Runs frames until the scene changes or maxFrames have run; returns frames run.
    int framesUntilSceneChanges(int maxFrames);
    void setKey(uint8_t code, bool down);
    // Opens the scripted devices and arms every latch, as the start-up does.
    void startInput();
    // Four players: two at scripted joypads, then `keyboards` at the key
    // sets, the rest computer players.
    void seatFourWithTwoPads(int keyboards);

    // FNV-1a over the composed frame's pixels, a word at a time.
    static uint32_t frameHash()
    {
        uint32_t h = 2166136261u;
        const uint32_t* p = renderer.sprite().pixels();
        for (int i = 0; i < SpriteBatch::FrameWidth * SpriteBatch::FrameHeight; ++i)
            h = (h ^ p[i]) * 16777619u;
        return h;
    }
    uint32_t pixel(int x, int y) const { return renderer.sprite().pixel(x, y); }
    // The frame's pixel (dx, dy) into a cell's square.
    static uint32_t cellPixel(int col, int row, int dx = 0, int dy = 0)
    {
        return renderer.sprite().pixel(static_cast<int>(cellLeft(col)) + dx, static_cast<int>(cellTop(row)) + dy);
    }
    static uint32_t texel(TextureId id, int x, int y) { return renderer.texture(id).at(x, y); }
    // The texel of picture id at (tx, ty) tinted by an ARGB colour, as it lands on an opaque frame.
    static uint32_t tinted(uint32_t texelValue, uint32_t colour);

    // Counts of one sound or music event since the last AudioLog::clear().
    static int sounds(SoundEffectId id)
    {
        heardNow();
        return AudioLog::soundCount(id);
    }
    // Plays what the game has asked to be heard so far, as the loop does
    // after each frame, so that the audio log has it.
    static void heardNow() { testMatch.sounds.playOn(soundBank, musicPlayer); }

    void startNewGameFromTitle();

    InputScript* input = nullptr;
};

// A match set up, then the field swept bare: no blocks, no items, every cell
// Empty, the players parked in the bottom corners. Only the field objects run,
// inside a begun frame, so what they draw can be read back.
class FieldTest : public GameTest {
protected:
    void SetUp() override;

    // Moves the clock on, then runs both field-object passes once.
    void step(uint32_t ms = FrameMs);
    void stepFor(uint32_t totalMs, uint32_t ms = FrameMs);
    // Every cell Empty, no blocks, items or field objects: a fresh start for
    // each case of a table.
    static void sweepField();
    // Lays a bomb of one of the players' kinds in a cell; returns its record.
    static Bomb& lay(BombKind kind, int col, int row, int range = 2, int owner = 1);

    // A line of cells as text, one character per cell:
    // '.' Empty, '#' Pillar, 'S' SoftBlock, 'B' Bomb, 'A' ArmedMine,
    // 'C' BlastCentre, 'M' BlastMiddle, 'T' BlastTip, 'I' Item.
    // Laying 'S' or 'I' also adds the block or item record for that cell.
    static void layRow(int row, const std::string& cells);
    static std::string rowCodes(int row);
    static std::string columnCodes(int col);
    static char codeChar(CellCode code);
};

}  // namespace game_test
