/*
 * Plays the intro before a match by elapsed time alone. The first update() arms everything through
 * begin(); each call then stores the current tick in now and picks the opening frames or the match
 * number by the ticks since start. drawOpening() works from the now and start that update() and
 * begin() have set, so it relies on both having run. Once the time is up, update() draws nothing,
 * sets needsBegin again and returns true, so a further call starts a new intro from its first
 * frame.
 */
#include "flow/StageIntro.h"
#include "core/FrameSounds.h"

#include "core/StateHash.h"

#include "arena/Arena.h"
#include "flow/MatchCount.h"
#include "flow/TextWriter.h"
#include "platform/Clock.h"
#include "platform/Renderer.h"
#include "platform/SoundEffectId.h"
#include "platform/TextureId.h"
#include "platform/TuneId.h"

namespace {

struct OpeningFrame {
    int32_t endsAtUnit;  // the frame shows while elapsed < endsAtUnit * unitMs
    SourceRect src;
    DrawPos pos;
};

// The ends must rise from entry to entry, because drawOpening() stops at the first one still
// ahead, and the last equals OpeningUnits. At 120 ms a unit the fourth frame shows from 360 to 599
// ms.
constexpr std::array<OpeningFrame, 9> openingFrames = {{
    {1, {0, 40, 80, 120}, {120.0f, 80.0f}},
    {2, {80, 40, 160, 120}, {120.0f, 80.0f}},
    {3, {160, 40, 240, 120}, {120.0f, 80.0f}},
    {5, {240, 40, 320, 120}, {120.0f, 80.0f}},
    {6, {0, 120, 52, 200}, {130.0f, 80.0f}},
    {7, {52, 120, 93, 200}, {130.0f, 80.0f}},
    {8, {94, 120, 136, 200}, {130.0f, 80.0f}},
    {9, {136, 120, 176, 200}, {130.0f, 80.0f}},
    {12, {176, 120, 216, 200}, {130.0f, 80.0f}},
}};

// By stage - 1, as the intro names them.
constexpr std::array<const char*, 5> stageNames = {
    "STAGE 1   THE MEADOW",       "STAGE 2   THE DESERT",   "STAGE 3   THE ICE FIELD",
    "STAGE 4   THE MACHINE ROOM", "STAGE 5   THE LAVA PIT",
};
constexpr uint32_t StageNameColour = 0xFFFFF4C0u;

// Both ends count from start, not from each other: at 120 ms a unit the opening fills 0 to 1439 ms
// and the match number 1440 to 3599 ms.
constexpr int32_t OpeningUnits = 12;
constexpr int32_t IntroUnits = 30;

}  // namespace

bool StageIntro::update(const Arena& arena, const MatchCount& count, FrameSounds& sounds)
{
    if (needsBegin) {
        begin(arena, sounds);
        needsBegin = false;
    }
    // Read after begin(), which sets now to 0, and read once, so the choice of phase and the
    // choice of frame go by the same tick.
    now = Clock::tick();
    const int32_t elapsed = ticksBetween(start, now);
    if (elapsed < OpeningUnits * unitMs) {
        drawOpening(sounds);
    } else if (elapsed < IntroUnits * unitMs) {
        drawMatchNumber(count, arena.currentStage, sounds);
    } else {
        needsBegin = true;
        return true;
    }
    return false;
}

void StageIntro::begin(const Arena& arena, FrameSounds& sounds)
{
    sprite = &renderer.sprite();
    texture = &renderer.picture(TextureId::Eye);
    now = 0;
    start = Clock::tick();
    unitMs = 120;
    // One flag for each opening frame, so its sound plays once however many calls draw it; a frame
    // that a long gap skips stays silent.
    frameSoundPending.fill(true);
    numberSoundPending = true;
    // The last match's tune plays on under the result screen until here.
    sounds.stopTunes();
    // The match was set up before the intro; its tune loads while the intro
    // runs, so the countdown does not start with a long frame.
    if (arena.currentStage >= 1 && arena.currentStage <= arena.stageCount)
        sounds.prepareTune(Tune::forStage(arena.currentStage));
}

void StageIntro::drawOpening(FrameSounds& sounds)
{
    const int32_t elapsed = ticksBetween(start, now);
    std::size_t f = 0;
    // At 400 ms the ends at 120, 240 and 360 are past and 600 is not, so f stops at 3. The size
    // check keeps f on the last frame at the latest.
    while (f + 1 < openingFrames.size() && elapsed >= openingFrames[f].endsAtUnit * unitMs)
        ++f;
    if (frameSoundPending[f]) {
        sounds.effect(SoundEffect::IntroFrame);
        frameSoundPending[f] = false;
    }
    texture = &renderer.picture(TextureId::Eye);
    srcRect = openingFrames[f].src;
    sprite->draw(*texture, &srcRect, &openingFrames[f].pos, Untinted);
}

void StageIntro::drawMatchNumber(const MatchCount& count, int32_t stage, FrameSounds& sounds)
{
    if (numberSoundPending) {
        sounds.effect(SoundEffect::MatchNumber);
        numberSoundPending = false;
    }
    texture = &renderer.picture(TextureId::Eye);
    sprite->draw(*texture, nullptr, nullptr, Untinted);

    texture = &renderer.picture(TextureId::EyeNum);
    const DrawPos tensPos{235.0f, 130.0f};
    const DrawPos onesPos{275.0f, 130.0f};
    // The digits stand in a row of cells 40 wide and 80 high: a tens() of 1 takes x from 40 to 80.
    srcRect = SourceRect{40 * count.tens(), 0, 40 * count.tens() + 40, 80};
    sprite->draw(*texture, &srcRect, &tensPos, Untinted);
    srcRect = SourceRect{40 * count.ones(), 0, 40 * count.ones() + 40, 80};
    sprite->draw(*texture, &srcRect, &onesPos, Untinted);

    // This also keeps stage - 1 inside the array; any other stage shows the number without a name.
    if (stage >= 1 && stage <= static_cast<int32_t>(stageNames.size()))
        TextWriter::writeCentred(*sprite, renderer.texture(TextureId::Font), 160.0f, 216.0f,
                                 stageNames[static_cast<std::size_t>(stage - 1)], StageNameColour);
}

void StageIntro::hashInto(StateHash& h) const
{
    // The texture and srcRect stay out, since they are set again before each use.
    h.add(now, start, unitMs, needsBegin, frameSoundPending, numberSoundPending);
}
