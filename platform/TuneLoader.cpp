#include "platform/TuneLoader.h"

#include <SDL_mixer.h>
#include <malloc.h>

#include <vector>

#include "platform/AudioDevice.h"
#include "platform/MidiFile.h"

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
    std::vector<uint8_t> bytes;
    std::string why;
    if (!MidiFile::readChecked(path.c_str(), bytes, why)) {
        Mix_SetError("%s", why.c_str());
        return nullptr;
    }
    // The mixer copies the whole tune before the bytes go.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
}

TuneLoader::~TuneLoader() { stop(); }

void TuneLoader::begin(const std::string& path)
{
    if (!thread_.joinable()) {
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
        lock.unlock();
        // The load's scratch memory would stay in this thread's heap, out of
        // the main thread's reach. Given back after the tune is handed
        // over, so that nobody waits for it.
        malloc_trim(0);
        lock.lock();
    }
}
