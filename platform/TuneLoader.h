#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct _Mix_Music;

// Opens tunes on a thread of its own, one at a time, so that reading and
// checking a recording never holds up a frame. Only the reading, the check
// and the mixer's opening of the stream run there; none takes the audio lock.
class TuneLoader {
public:
    TuneLoader() = default;
    TuneLoader(const TuneLoader&) = delete;
    TuneLoader& operator=(const TuneLoader&) = delete;
    ~TuneLoader();

    // Starts loading the file, once the last load has been finished; the
    // thread starts with the first load.
    void begin(const std::string& path);
    // Waits for the load begun last and hands its tune over: null when it
    // failed or none was begun.
    _Mix_Music* finish();
    // Opens the recording here and now, to be streamed from its file, once
    // the file passes the check; null when it does not, with the reason as
    // the mixer's error.
    static _Mix_Music* loadNow(const std::string& path);
    // A load begun and not yet finished.
    bool pending() const { return pending_; }
    // Finishes a load still running, frees its tune and ends the thread.
    void stop();

private:
    void serve();

    std::thread thread_;
    bool pending_ = false;  // the caller's own
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_.
    std::string path_;
    bool posted_ = false;
    bool done_ = false;
    bool quit_ = false;
    _Mix_Music* result_ = nullptr;
};
