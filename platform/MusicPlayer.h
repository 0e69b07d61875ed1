#pragma once
#include <array>

struct _Mix_Music;

// One background tune at a time, looping until replaced or stopped.
class MusicPlayer {
public:
    static constexpr int TuneCount = 5;

    ~MusicPlayer();

    bool init();
    void play(int tune);
    void stopAll();
    void shutdown();
    // The tune play() last started, -1 after stopAll or before any.
    int currentTune() const { return current_; }

private:
    std::array<_Mix_Music*, TuneCount> tunes_{};
    bool audioOpen_ = false;
    bool mixInit_ = false;
    int current_ = -1;
};

extern MusicPlayer musicPlayer;
