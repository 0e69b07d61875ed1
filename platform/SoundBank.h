#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/AudioStart.h"
#include "platform/SoundEffectId.h"

struct Mix_Chunk;

// The sixteen effects, each on its own mixer channel so that playing one
// again cuts off its previous playing while different effects overlap.
class SoundBank {
public:
    // The game's effects last a second or less. At the mixer's rate and
    // channels, ten seconds take 1.7 MB.
    static constexpr int MaxEffectSeconds = 10;
    // Ten seconds at 96 kHz in 24-bit stereo fit; the file is read whole
    // and copied twice on the way to the mixer.
    static constexpr size_t MaxFileBytes = 16u * 1024u * 1024u;

    ~SoundBank();

    // Checks every effect; each is loaded into the device, when one opens,
    // the first time it is played.
    AudioStart init();
    // No device could be had at start-up: nothing is heard, all else goes on.
    bool silent() const { return silent_; }
    // Loads the effect first if it is not loaded, letting go of those not
    // played for UnplayedMs that are not playing.
    void play(SoundEffectId id);
    // Whether the effect's samples are in memory.
    bool loaded(SoundEffectId id) const { return id >= 0 && id < SoundEffectCount && chunks_[static_cast<size_t>(id)]; }
    // An effect of a scene that has ended, or of a rare moment: most of a
    // match's are played far more often.
    static constexpr int32_t UnplayedMs = 20000;
    void stopAll();
    // 0 silent to 10 full, as the options screen sets it.
    void setVolume(int level);
    void release();

    // The room an effect played from its own samples may take in the
    // device's layout: the longest effect there may be.
    static constexpr size_t RoomBytes = 4u * 1024u * 1024u;
    // An effect played from its samples as the file has them: the channels
    // of a mono one are spread over the device's as it plays.
    struct Voice {
        std::vector<int16_t> samples;  // the machine's byte order
        int fileChannels = 0;
        int deviceChannels = 0;
        size_t at = 0;  // the next frame, moved on by the audio thread
    };

private:
    Mix_Chunk* load(SoundEffectId id);
    void letGoUnplayed(SoundEffectId keep);

    std::array<Mix_Chunk*, SoundEffectCount> chunks_{};
    // When each was last played, and those that could not be loaded, which
    // are said once and not tried again.
    std::array<uint32_t, SoundEffectCount> lastPlayed_{};
    std::array<bool, SoundEffectCount> refused_{};
    // Empty for an effect that the mixer converted itself.
    std::array<Voice, SoundEffectCount> voices_{};
    bool audioOpen_ = false;
    bool silent_ = false;
};

extern SoundBank soundBank;
