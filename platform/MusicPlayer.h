#pragma once
#include <array>
#include <string>

#include "platform/AudioStart.h"
#include "platform/TuneId.h"
#include "platform/TuneLoader.h"

struct _Mix_Music;

// One background tune at a time, looping until replaced or stopped.
//
// Each loaded tune holds a synthesiser with the whole soundfont, so only the
// tune playing is held: start-up checks every file and loads the title's
// tune, which plays first, and prepare() or play() loads any other when its
// stage comes.
class MusicPlayer {
public:
    ~MusicPlayer();

    // The data file a tune is read from, as DataPath resolves it.
    static const char* fileName(TuneId tune);

    // Checks every tune, then opens the device and the synthesiser.
    AudioStart init();
    // The device or the synthesiser could not be had at start-up: nothing
    // is heard, all else goes on.
    bool silent() const { return silent_; }
    // Drops the held tune and starts loading this one, so that play() finds
    // it ready instead of loading it in the middle of a frame.
    // Meant for when nothing plays: building a synthesiser takes up to a
    // fifth of a second.
    void prepare(TuneId tune);
    // Waits for the tune prepare() is loading, if any; play() and
    // shutdown() wait by themselves.
    void finishPreparing();
    void play(TuneId tune);
    void stopAll();
    // The tune holds where it is until resume(), even one play() starts
    // meanwhile; a tune stopped meanwhile stays stopped.
    void pause();
    void resume();
    // 0 silent to 10 full, as the options screen sets it.
    void setVolume(int level);
    void shutdown();
    // The tune play() last started, -1 after stopAll or before any.
    TuneId currentTune() const { return current_; }
    // The tune prepare() last asked for, kept without a mixer too.
    TuneId preparedTune() const { return asked_; }
    bool paused() const { return paused_; }

private:
    AudioStart fallSilent();
    bool load(TuneId tune);
    void unload();

    std::array<std::string, TuneCount> paths_{};
    _Mix_Music* music_ = nullptr;
    int loaded_ = -1;
    TuneLoader loader_;
    int preparing_ = -1;  // the tune loader_ is loading for prepare()
    // A prepared tune that failed to load, so that play() does not try it
    // again in the middle of a frame.
    int failed_ = -1;
    bool audioOpen_ = false;
    bool mixInit_ = false;
    bool silent_ = false;
    bool paused_ = false;
    int current_ = -1;
    int asked_ = -1;
};

extern MusicPlayer musicPlayer;
