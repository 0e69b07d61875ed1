#pragma once
#include <array>
#include <cstdint>

#include "core/Timings.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

class StateHash;

// The match's clock and what it schedules: the ready countdown, the hurry
// and its falling bombs, and the status bar of players and wins above the field.
class MatchClock {
public:
    void setupMatch();
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    void update();
    void updateClock();
    void drawPlayerStatus();
    void drawStatusDigit(int32_t advance, int32_t digit);
    void drawComputerSign();
    void updateHurry();
    void dropHurryBomb();
    void updateReady();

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

// Part of the match's state.
extern MatchClock& matchClock;
