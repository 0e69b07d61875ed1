#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/StartupReport.h"

namespace {

int users = 0;

// Said once, though the music and the effects each try.
void reportNoDevice(const char* why)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    reportProblem("audio", std::string("no audio device could be opened (") + why +
                               "); the game plays without sound. Check that the desktop's sound server runs "
                               "(Debian packages pipewire-pulse or pulseaudio), or pick an output with "
                               "SDL_AUDIODRIVER=pulseaudio, pipewire or alsa");
}

// Lives for the whole process: the helper thread may still be waiting in it
// when the program ends.
struct LockedCalls {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> pending;
    bool posted = false;
    bool busy = false;

    void serve()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return posted; });
            std::function<void()> call = std::move(pending);
            posted = false;
            lock.unlock();
            call();
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
};

LockedCalls& lockedCalls()
{
    static LockedCalls* calls = [] {
        auto* made = new LockedCalls;
        std::thread([made] { made->serve(); }).detach();
        return made;
    }();
    return *calls;
}

// Blocks the audio thread has mixed, counted by the mixer's last effect.
std::atomic<unsigned> blocksMixed{0};
std::atomic<bool> watching{false};
std::atomic<bool> stalledForGood{false};

void countBlock(int, void*, int, void*) { blocksMixed.fetch_add(1, std::memory_order_relaxed); }

// Looks in on the audio thread, for the whole process. Stops of the whole
// process (a stopped job, a suspended machine) are not taken for a stall:
// it takes that many looks in a row, each finding nothing mixed since the
// last.
void watchMixing()
{
    constexpr int LooksToStall = AudioDevice::StallMs / AudioDevice::LookEveryMs;
    unsigned last = blocksMixed;
    int quietLooks = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(AudioDevice::LookEveryMs));
        const unsigned now = blocksMixed;
        if (!watching || now != last) {
            last = now;
            quietLooks = 0;
        } else if (++quietLooks == LooksToStall && !stalledForGood.exchange(true)) {
            reportProblem("audio", "the audio thread has stopped mixing; the game goes on without sound");
        }
    }
}

void startWatching()
{
    static const bool started = [] {
        std::thread(watchMixing).detach();
        return true;
    }();
    (void)started;
    watching = true;
}

}  // namespace

bool AudioDevice::open()
{
    if (users > 0) {
        ++users;
        return true;
    }
    if (stuck())
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reportNoDevice(SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        reportNoDevice(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_RegisterEffect(MIX_CHANNEL_POST, countBlock, nullptr, nullptr);
    startWatching();
    users = 1;
    return true;
}

void AudioDevice::close()
{
    if (users == 0)
        return;
    if (--users == 0) {
        watching = false;
        if (!underLock([] { Mix_CloseAudio(); }))
            return;  // left open: the process ends around it
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioDevice::isOpen() { return users > 0; }

bool AudioDevice::underLock(std::function<void()> call)
{
    LockedCalls& calls = lockedCalls();
    std::unique_lock<std::mutex> lock(calls.mutex);
    if (calls.busy || stalledForGood)
        return false;
    calls.pending = std::move(call);
    calls.posted = true;
    calls.busy = true;
    calls.changed.notify_all();
    return calls.changed.wait_for(lock, std::chrono::milliseconds(LockWaitMs), [&calls] { return !calls.busy; });
}

bool AudioDevice::stuck()
{
    if (stalledForGood)
        return true;
    LockedCalls& calls = lockedCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    return calls.busy;
}
