#pragma once
#include <array>
#include <cstdint>

#include "core/Timings.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class Arena;
class FieldObjects;
class FrameSounds;
class PlayerRoster;
class Random;
class Scene;
class StateHash;
struct Seating;

// The match's clock and what it schedules: the ready countdown, the hurry
// and its falling bombs, and the status bar of players and wins above the field.
class MatchClock {
public:
    void setupMatch();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    // Starts the tune, runs the clock and the hurry's schedule, and draws the
    // field's background and the status bar. True when the clock has run out
    // on a match still being played.
    bool update(const Scene& scene, const Arena& arena, const PlayerRoster& roster, const Seating& seating,
                FrameSounds& sounds);
    void updateClock(bool playing);
    void drawPlayerStatus(const PlayerRoster& roster, const Seating& seating);
    void drawStatusDigit(int32_t advance, int32_t digit);
    void drawComputerSign();
    void updateHurry(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds);
    void dropHurryBomb(Arena& arena, FieldObjects& bombs, Random& random, FrameSounds& sounds);
    // True once the countdown is over and play begins.
    bool updateReady(FrameSounds& sounds);

    bool clockShows(int32_t m, int32_t tens, int32_t ones) const
    {
        return minutes == m && secondTens == tens && secondOnes == ones;
    }
    bool clockShows(const timing::ClockReading& reading) const
    {
        return clockShows(reading.minutes, reading.tens, reading.ones);
    }

    bool hurryActive = false;
    SpriteBatch* sprite = nullptr;
    const Texture* iconTexture = nullptr;
    const Texture* readyTexture = nullptr;
    const Texture* hurryTexture = nullptr;
    DrawPos drawPos{};
    SourceRect srcRect{};
    int32_t glyphColumn = 0;
    int32_t glyphRow = 0;
    int32_t minutes = 0;
    int32_t secondOnes = 0;
    int32_t secondTens = 0;
    uint32_t clockTick = 0;
    uint32_t now = 0;
    uint32_t hurryStart = 0;
    int32_t hurryBlinkCount = 0;
    uint32_t lastDrop = 0;
    int32_t hurryPhase = 1;
    bool readyPending = false;
    bool musicPending = false;
    std::array<bool, 4> countBeepPending{};
    bool goSoundPending = false;
    bool hurrySoundArmed = false;

private:
    void drawIcon(const Texture* texture, const SourceRect* src);
};
