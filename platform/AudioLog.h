#pragma once
#include <cstdint>
#include <vector>

// A recording of every sound and music call, switched on by tests so that
// they can check what a player would hear without an audio device.
struct AudioEvent {
    enum class Kind { Sound, SoundStopAll, Music, MusicStopAll };
    Kind kind;
    int id;         // effect or tune index; -1 for the stop calls
    uint32_t tick;  // Clock::tick() at the call
};

class AudioLog {
public:
    static void setRecording(bool on);
    static bool recording();
    static void record(AudioEvent::Kind kind, int id);
    static const std::vector<AudioEvent>& events();
    static void clear();
    static int count(AudioEvent::Kind kind, int id);
    static int soundCount(int id) { return count(AudioEvent::Kind::Sound, id); }
};
