#pragma once
#include <array>
#include <string>

#include "platform/AudioStart.h"
#include "platform/TuneId.h"
#include "platform/TuneLoader.h"

struct _Mix_Music;

// One background tune at a time, looping until replaced or stopped.
//
// Each tune is a recording made at build time from its MIDI file, streamed
// from its file as it plays. Only the tune playing is held: start-up checks
// every MIDI file, glances at every recording's ends and opens the title's
// tune, which plays first, and prepare() or play() opens any other when its
// stage comes, checking the whole recording then.
class MusicPlayer {
public:
    ~MusicPlayer();

    // The MIDI file a tune is written as, as DataPath resolves it.
    static const char* fileName(TuneId tune);
    // The recording of it that is played.
    static const char* recordingName(TuneId tune);

    // Checks every tune's files as far as start-up does, then opens the device.
    AudioStart init();
    // As init(), once frames have already asked for tunes: the one asked
    // last starts from its beginning, held if the game holds its tunes.
    AudioStart initLate();
    // The device could not be had, or the mixer plays no Ogg Vorbis, at
    // start-up: nothing is heard, all else goes on.
    bool silent() const { return silent_; }
    // Drops the held tune and starts opening this one, so that play() finds
    // it ready instead of reading and checking its file in the middle of a
    // frame. Meant for when nothing plays.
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
    // Plays what play() asked, without noting it again.
    void start(TuneId tune);
    bool load(TuneId tune);
    void unload();

    std::array<std::string, TuneCount> paths_{};  // the recordings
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
