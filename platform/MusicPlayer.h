#pragma once
#include <array>
#include <string>

struct _Mix_Music;

// One background tune at a time, looping until replaced or stopped.
//
// Each loaded tune holds a synthesiser with the whole soundfont, so only the
// tune playing is held: start-up checks every file and loads the first
// stage's tune, and play() loads any other when its stage begins.
class MusicPlayer {
public:
    static constexpr int TuneCount = 5;

    ~MusicPlayer();

    bool init();
    void play(int tune);
    void stopAll();
    // The tune holds where it is until resume(), even one play() starts
    // meanwhile; a tune stopped meanwhile stays stopped.
    void pause();
    void resume();
    void shutdown();
    // The tune play() last started, -1 after stopAll or before any.
    int currentTune() const { return current_; }
    bool paused() const { return paused_; }

private:
    bool load(int tune);
    void unload();

    std::array<std::string, TuneCount> paths_{};
    _Mix_Music* music_ = nullptr;
    int loaded_ = -1;
    bool audioOpen_ = false;
    bool mixInit_ = false;
    bool paused_ = false;
    int current_ = -1;
};

extern MusicPlayer musicPlayer;
