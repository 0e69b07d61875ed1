#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/SoundEffectId.h"

class MusicPlayer;
class SoundBank;

// What a frame asks to be heard, effects and music in the order asked: the
// rules report them here instead of playing them, and the loop plays them
// once the frame is done, so that a frame played again (a replay, a rewind)
// decides for itself what is heard.
class FrameSounds {
public:
    struct Event {
        enum class Kind { Effect, PrepareTune, PlayTune, StopTunes, HoldTunes, ResumeTunes };
        Kind kind;
        int32_t id;
        bool operator==(const Event&) const = default;
    };

    FrameSounds();

    void effect(SoundEffectId id) { events_.push_back({Event::Kind::Effect, id}); }
    // Loads a tune ahead of playing it, so that its first frame is not a long one.
    void prepareTune(int32_t tune) { events_.push_back({Event::Kind::PrepareTune, tune}); }
    void playTune(int32_t tune) { events_.push_back({Event::Kind::PlayTune, tune}); }
    void stopTunes() { events_.push_back({Event::Kind::StopTunes, -1}); }
    // The music holds where it is while the game is paused, and goes on after.
    void holdTunes() { events_.push_back({Event::Kind::HoldTunes, -1}); }
    void resumeTunes() { events_.push_back({Event::Kind::ResumeTunes, -1}); }
    // One asked before, as a frame played again passes on what it had not yet been heard.
    void add(const Event& e) { events_.push_back(e); }

    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Plays what was asked, in order, and forgets it.
    void playOn(SoundBank& sounds, MusicPlayer& music);

private:
    // A frame asks for a few; a chain of a hundred bombs for a hundred.
    static constexpr std::size_t Expected = 256;
    std::vector<Event> events_;
};
