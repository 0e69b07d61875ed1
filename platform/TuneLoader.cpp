/*
 * Passes a path to a worker thread and the loaded tune back, through one mutex and one condition
 * variable. begin() posts the path, serve() loads it with the lock released, and finish() waits
 * for the result and gives it to the caller to own. Each begin() needs its finish() before the
 * next, or an uncollected tune may be overwritten.
 */
#include "platform/TuneLoader.h"

#include <SDL_mixer.h>

#include "platform/AudioDevice.h"
#include "platform/OggFile.h"
#include "platform/StartupReport.h"

namespace {

void discard(_Mix_Music* music)
{
    // Freeing takes the audio lock, even for a tune never played.
    if (music != nullptr && !AudioDevice::stuck())
        AudioDevice::underLock([music] { Mix_FreeMusic(music); });
}

}  // namespace

_Mix_Music* TuneLoader::loadNow(const std::string& path)
{
    std::string why;
    if (!OggFile::validateFile(path.c_str(), why)) {
        // Start-up only glanced at it: the damage lies inside, and the
        // stage plays without its tune.
        reportProblem(path, why + ": its tune is not played");
        Mix_SetError("%s", why.c_str());
        return nullptr;
    }
    // The mixer keeps the file open and decodes it as it plays.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    return rw != nullptr ? Mix_LoadMUSType_RW(rw, MUS_OGG, 1) : nullptr;
}

TuneLoader::~TuneLoader() { stop(); }

void TuneLoader::begin(const std::string& path)
{
    if (!thread_.joinable()) {
        // No worker runs here, so quit_, left true by an earlier stop(), is reset without the
        // lock.
        quit_ = false;
        thread_ = std::thread([this] { serve(); });
    }
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    posted_ = true;
    done_ = false;
    pending_ = true;
    changed_.notify_all();
}

_Mix_Music* TuneLoader::finish()
{
    // Before the first begin() done_ is false and nothing would ever end the wait below.
    if (!pending_)
        return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    pending_ = false;
    _Mix_Music* music = result_;
    result_ = nullptr;
    return music;
}

void TuneLoader::stop()
{
    if (!thread_.joinable())
        return;
    // Collecting first leaves the worker idle, so no tune can arrive after quit_ is set and be
    // lost.
    discard(finish());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        changed_.notify_all();
    }
    thread_.join();
}

void TuneLoader::serve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return posted_ || quit_; });
        if (quit_)
            return;
        const std::string path = path_;
        posted_ = false;
        lock.unlock();
        _Mix_Music* music = loadNow(path);
        lock.lock();
        result_ = music;
        done_ = true;
        changed_.notify_all();
    }
}
