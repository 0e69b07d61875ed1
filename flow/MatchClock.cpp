/*
 * Runs a match's time: the countdown before play, the clock from 3:00 down, and the hurry stage
 * with its falling bombs. setupMatch comes first, as it fetches the textures and sets the flags
 * that let a sound or tune start once. In each frame update goes before updateHurry and
 * updateReady, because it reads the tick into now, which both measure against, and draws the
 * background that the rest is drawn over. No scene is changed here: update returns true when time
 * is up and updateReady when the countdown is over, and the caller acts on it.
 */
#include "flow/MatchClock.h"
#include "core/FrameSounds.h"

#include "core/StateHash.h"

#include <cassert>

#include "arena/Arena.h"
#include "arena/CellGrid.h"
#include "core/CellCode.h"
#include "core/GridGeometry.h"
#include "core/Random.h"
#include "core/Seating.h"
#include "core/Timings.h"
#include "field/BombKind.h"
#include "field/FieldObjects.h"
#include "flow/Scene.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"
#include "platform/TuneId.h"
#include "players/Player.h"
#include "players/PlayerRoster.h"

namespace {

// The gap between the second and third icon leaves room for the clock, which is drawn from x 140
// to 178.
constexpr std::array<float, 4> statusIconX = {30.0f, 90.0f, 195.0f, 255.0f};
// The "CPU" plate in img/icon.png, and where it stands: just under the icons.
constexpr SourceRect ComputerSign{64, 32, 80, 39};
constexpr float ComputerSignY = 22.0f;

// The colon follows the ten digits in the picture, so its source starts at x 80.
constexpr int32_t ColonGlyph = 10;

constexpr uint32_t argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// One tint per second of the countdown, each light enough to read on the
// word's dark plate.
constexpr std::array<uint32_t, 4> countdownTints = {
    argb(237, 100, 71),
    argb(128, 112, 162),
    argb(88, 200, 208),
    argb(229, 189, 109),
};

}  // namespace

void MatchClock::setupMatch()
{
    sprite = &renderer.sprite();
    iconTexture = &renderer.texture(TextureId::Icon);
    readyTexture = &renderer.texture(TextureId::Ready);
    hurryTexture = &renderer.texture(TextureId::Hurry);
    glyphColumn = 0;
    glyphRow = 0;
    drawPos = DrawPos{0.0f, 0.0f};
    minutes = 3;
    secondTens = 0;
    secondOnes = 0;
    clockTick = 0;
    now = 0;
    readyPending = true;
    musicPending = true;
    hurryActive = false;
    hurryStart = 0;
    hurryBlinkCount = 0;
    lastDrop = Clock::tick();
    hurryPhase = 1;
    countBeepPending.fill(true);
    goSoundPending = true;
    hurrySoundArmed = true;
}

void MatchClock::drawIcon(const Texture* texture, const SourceRect* src)
{
    if (sprite == nullptr || texture == nullptr)
        return;
    sprite->draw(*texture, src, &drawPos, Untinted);
}

bool MatchClock::update(const Scene& scene, const Arena& arena, const PlayerRoster& roster, const Seating& seating,
                        FrameSounds& sounds)
{
    // The tune waits for the first Ready frame. The flag is cleared even if the stage has no tune,
    // so this is not tried again.
    if (musicPending && scene.is(SceneState::Ready)) {
        if (arena.currentStage >= 1 && arena.currentStage <= arena.stageCount)
            sounds.playTune(Tune::forStage(arena.currentStage));
        musicPending = false;
    }
    now = Clock::tick();

    arena.drawBackground();
    updateClock(scene.is(SceneState::Play));
    drawPlayerStatus(roster, seating);

    // Whatever the clock shows: it stands still once the match is over.
    if (roster.playersIn() < 2) {
        // The caller runs updateHurry only while this is set, so no more bombs are dropped once
        // fewer than two players are in.
        hurryActive = false;
        return false;
    }
    // The clock shows the same time for about a second of frames. Testing hurryActive keeps
    // hurryStart at the first of them.
    if (!hurryActive && clockShows(timing::HurryStarts)) {
        hurryActive = true;
        hurryStart = Clock::tick();
        return false;
    }
    // A phase stays in force until the clock reaches the next mark; setupMatch starts it at 1.
    if (clockShows(timing::HurrySecondPhase)) {
        hurryPhase = 2;
        return false;
    }
    if (clockShows(timing::HurryLastPhase)) {
        hurryPhase = 3;
        return false;
    }
    if (clockShows(timing::HurryStops)) {
        hurryActive = false;
        return false;
    }
    return clockShows(0, 0, 0) && scene.is(SceneState::Play);
}

void MatchClock::updateClock(bool playing)
{
    // Waiting for more than a full second makes the clock run slightly slow, never fast.
    if (playing && ticksBetween(clockTick, now) > 1000) {
        // clockTick still holds the start of the countdown when play begins, so the first frame of
        // play already turns 3:00 into 2:59.
        clockTick = Clock::tick();
        // Borrows from the left: 1:00 becomes 0:59. At 0:00 the minutes would fall below zero, so
        // all three digits are put back to 0 and the clock stays there.
        secondOnes -= 1;
        if (secondOnes < 0) {
            secondOnes = 9;
            secondTens -= 1;
            if (secondTens < 0) {
                secondTens = 5;
                minutes -= 1;
                if (minutes < 0) {
                    minutes = 0;
                    secondTens = 0;
                    secondOnes = 0;
                }
            }
        }
    }

    glyphRow = 0;
    drawPos = DrawPos{140.0f, 6.0f};
    // Glyphs are 8 wide in the picture and set 10 apart: a 3 comes from x 24 to 32, and the four
    // stand at x 140, 150, 160 and 170.
    for (const int32_t glyph : {minutes, ColonGlyph, secondTens, secondOnes}) {
        glyphColumn = glyph;
        srcRect = SourceRect{8 * glyph, 16 * glyphRow, 8 * glyph + 8, 16 * glyphRow + 16};
        drawIcon(iconTexture, &srcRect);
        drawPos.x += 10.0f;
    }
}

void MatchClock::drawPlayerStatus(const PlayerRoster& roster, const Seating& seating)
{
    glyphColumn = 0;
    // Stops at whichever is fewest: the seats, the four icon places or the roster's players.
    for (int32_t i = 0; i < seating.totalPlayers && i < static_cast<int32_t>(statusIconX.size()); ++i) {
        if (static_cast<std::size_t>(i) >= roster.players.size())
            break;
        const Player& player = roster.players[static_cast<std::size_t>(i)];
        drawPos.x = statusIconX[static_cast<std::size_t>(i)];
        glyphRow = player.inPlay ? 3 : 4;
        srcRect = SourceRect{16 * glyphColumn, 16 * glyphRow, 16 * glyphColumn + 16, 16 * glyphRow + 16};
        drawIcon(iconTexture, &srcRect);
        if (seating.computerSlot(i))
            drawComputerSign();
        // The advances add up in drawPos. For the icon at x 30, 12 wins put the 1 at x 50 and the
        // 2 at x 60, while 7 wins put the 7 at x 50.
        if (player.winsTens > 0) {
            drawStatusDigit(20, player.winsTens);
            drawStatusDigit(10, player.winsOnes);
        } else {
            drawStatusDigit(20, player.winsOnes);
        }
        glyphColumn += 1;
    }
}

void MatchClock::drawComputerSign()
{
    // A small plate under the icon of a player that the computer steers.
    const DrawPos icon = drawPos;
    drawPos.y = ComputerSignY;
    srcRect = ComputerSign;
    drawIcon(iconTexture, &srcRect);
    // The win digits drawn next count from the icon, so its position is put back.
    drawPos = icon;
}

void MatchClock::drawStatusDigit(int32_t advance, int32_t digit)
{
    drawPos.x += static_cast<float>(advance);
    srcRect = SourceRect{8 * digit, 16, 8 * digit + 8, 32};
    drawIcon(iconTexture, &srcRect);
}

void MatchClock::updateHurry(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds)
{
    const int32_t elapsed = ticksBetween(hurryStart, now);
    drawPos = DrawPos{32.0f, 88.0f};
    if (elapsed < 2000) {
        drawIcon(hurryTexture, nullptr);
        if (hurrySoundArmed) {
            sounds.effect(SoundEffect::HurryWarning);
            hurrySoundArmed = false;
        }
    } else if (elapsed < 4000) {
        // Counts frames, not time: the word shows in one frame out of five.
        hurryBlinkCount += 1;
        if (hurryBlinkCount % 5 == 0)
            drawIcon(hurryTexture, nullptr);
        // The flag is read the other way round here. The first two seconds cleared it, so the
        // warning sounds once more, and setting it again stops a repeat.
        if (!hurrySoundArmed) {
            sounds.effect(SoundEffect::HurryWarning);
            hurrySoundArmed = true;
        }
    } else {
        dropHurryBomb(arena, bombs, random, sounds);
    }
}

void MatchClock::dropHurryBomb(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds)
{
    const CellGrid& grid = arena.grid;
    // A field without an Empty cell would keep the draw below going for ever;
    // such a frame drops nothing. Checking first leaves the random sequence as
    // it is whenever a cell can be found.
    bool anyEmpty = false;
    for (int32_t col = 0; col < GridColumns && !anyEmpty; ++col)
        for (int32_t row = 0; row < GridRows && !anyEmpty; ++row)
            anyEmpty = grid.codeAt(col, row) == CellCode::Empty;
    if (!anyEmpty)
        return;

    int32_t col = 0;
    int32_t row = 0;
    // The cell is drawn before the interval is tested, so every frame that gets here uses up
    // random numbers, whether or not a bomb falls. Swapping the two would change everything drawn
    // from the same Random afterwards.
    do {
        col = random.below(GridColumns);
        row = random.below(GridRows);
    } while (grid.codeAt(col, row) != CellCode::Empty);

    assert(hurryPhase >= 1 && hurryPhase <= static_cast<int32_t>(timing::HurryPhases.size()));
    // Phases count from 1 and the table from 0.
    const timing::HurryPhase& phase = timing::HurryPhases[static_cast<std::size_t>(hurryPhase - 1)];
    if (ticksBetween(lastDrop, now) <= phase.intervalMs)
        return;

    bombs.createFalling(arena.grid, 0, col, row, phase.blastRange, phase.fallSpeed);
    lastDrop = Clock::tick();
    sounds.effect(SoundEffect::HurryBombFalls);
}

bool MatchClock::updateReady(FrameSounds& sounds)
{
    // The countdown starts at the first call, not in setupMatch, so time spent before the Ready
    // scene is not counted.
    if (readyPending) {
        clockTick = Clock::tick();
        readyPending = false;
    }
    const int32_t elapsed = ticksBetween(clockTick, now);
    bool over = false;
    int32_t pictureRow = 0;
    uint32_t tint = Untinted;
    if (elapsed < 4000) {
        // At 2500 ms this is 2, the third tint and beep. Below 4000 ms it is at most 3, the last
        // place in both arrays, and a negative time is held at 0.
        const auto second = static_cast<std::size_t>(elapsed < 0 ? 0 : elapsed / 1000);
        tint = countdownTints[second];
        if (countBeepPending[second]) {
            sounds.effect(SoundEffect::CountdownBeep);
            countBeepPending[second] = false;
        }
    } else {
        // The lower picture shows from 4000 ms. At 5000 ms the countdown is over, though the
        // picture is still drawn in that frame.
        pictureRow = 1;
        if (elapsed < 5000) {
            if (goSoundPending) {
                sounds.effect(SoundEffect::Go);
                goSoundPending = false;
            }
        } else {
            over = true;
        }
    }

    srcRect = SourceRect{0, 64 * pictureRow, 128, 64 * pictureRow + 64};
    drawPos = DrawPos{96.0f, 88.0f};
    if (sprite != nullptr && readyTexture != nullptr)
        sprite->draw(*readyTexture, &srcRect, &drawPos, tint);
    return over;
}

void MatchClock::hashInto(StateHash& h) const
{
    // The texture pointers, srcRect and drawPos are left out, as they serve only the drawing.
    h.add(hurryActive, glyphColumn, glyphRow, minutes, secondOnes, secondTens, clockTick, now, hurryStart,
          hurryBlinkCount, lastDrop, hurryPhase, readyPending, musicPending, countBeepPending, goSoundPending,
          hurrySoundArmed);
}
