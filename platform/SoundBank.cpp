#include "platform/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioLog.h"
#include "platform/DataPath.h"
#include "platform/FileBytes.h"
#include "platform/StartupReport.h"
#include "platform/WaveFile.h"

namespace {

std::string effectPath(int id)
{
    char name[] = "se/SE00.wav";
    name[5] = static_cast<char>('0' + (id + 1) / 10);
    name[6] = static_cast<char>('0' + (id + 1) % 10);
    return DataPath::resolve(name);
}

// The effect's samples under a plain header, once they are checked; empty
// when the file is refused, which is said.
std::vector<uint8_t> checkEffect(const std::string& path)
{
    std::vector<uint8_t> bytes;
    WaveFile wave;
    std::string why;
    if (!readFileBytes(path.c_str(), bytes, SoundBank::MaxFileBytes, why)) {
        reportProblem(path, why);
        return {};
    }
    if (!WaveFile::parse(bytes.data(), bytes.size(), wave)) {
        reportProblem(path, "not a plain PCM wave file whose chunks all lie inside it");
        return {};
    }
    // The mixer holds each effect converted to its own rate and channels,
    // so it is the length that costs memory, whatever the file's rate.
    if (wave.seconds() > SoundBank::MaxEffectSeconds) {
        reportProblem(path, "plays for " + std::to_string(static_cast<long>(wave.seconds())) +
                                " seconds, longer than any effect of the game (" +
                                std::to_string(SoundBank::MaxEffectSeconds) + " seconds at most)");
        return {};
    }
    // The mixer only ever sees the samples we checked.
    return wave.canonical(bytes.data());
}

Mix_Chunk* loadEffect(const std::string& path, const std::vector<uint8_t>& plain)
{
    SDL_RWops* rw = SDL_RWFromConstMem(plain.data(), static_cast<int>(plain.size()));
    if (rw == nullptr)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr)
        reportProblem(path, std::string("the mixer cannot load it: ") + Mix_GetError());
    return chunk;
}

}  // namespace

SoundBank::~SoundBank() { release(); }

AudioStart SoundBank::init()
{
    release();
    silent_ = false;
    // Whether or not a device opens, a broken effect is refused; the checked
    // samples wait for the device only while the next file is read.
    const bool device = AudioDevice::open();
    audioOpen_ = device;
    int channels = 0;
    if (device && (!AudioDevice::underLock([&channels] { channels = Mix_AllocateChannels(SoundEffectCount); }) ||
                   channels < SoundEffectCount)) {
        reportProblem("audio", "the mixer has no channel for every effect, so the game plays without its effects");
        release();
    }
    for (int id = 0; id < SoundEffectCount; ++id) {
        const std::vector<uint8_t> plain = checkEffect(effectPath(id));
        if (plain.empty())
            return AudioStart::Refused;
        if (!audioOpen_)
            continue;
        chunks_[static_cast<size_t>(id)] = loadEffect(effectPath(id), plain);
        if (chunks_[static_cast<size_t>(id)] == nullptr)
            return AudioStart::Refused;
    }
    if (audioOpen_)
        return AudioStart::Playing;
    silent_ = true;
    return AudioStart::Silent;
}

void SoundBank::play(SoundEffectId id)
{
    AudioLog::record(AudioEvent::Kind::Sound, id);
    if (id < 0 || id >= SoundEffectCount || !audioOpen_)
        return;
    Mix_Chunk* chunk = chunks_[static_cast<size_t>(id)];
    if (chunk == nullptr)
        return;
    // Its own channel: a second play cuts the first off and starts over.
    AudioDevice::underLock([id, chunk] {
        Mix_HaltChannel(id);
        Mix_PlayChannel(id, chunk, 0);
    });
}

void SoundBank::setVolume(int level)
{
    const int volume = MIX_MAX_VOLUME * std::clamp(level, 0, 10) / 10;
    if (audioOpen_)
        AudioDevice::underLock([volume] { Mix_Volume(-1, volume); });
}

void SoundBank::stopAll()
{
    AudioLog::record(AudioEvent::Kind::SoundStopAll, -1);
    if (audioOpen_)
        AudioDevice::underLock([] { Mix_HaltChannel(-1); });
}

void SoundBank::release()
{
    if (!audioOpen_)
        return;
    AudioDevice::underLock([] { Mix_HaltChannel(-1); });
    for (Mix_Chunk*& chunk : chunks_) {
        // Freeing takes the audio lock; a stuck audio thread keeps its chunks.
        if (chunk != nullptr && !AudioDevice::stuck()) {
            Mix_Chunk* freed = chunk;
            AudioDevice::underLock([freed] { Mix_FreeChunk(freed); });
        }
        chunk = nullptr;
    }
    AudioDevice::close();
    audioOpen_ = false;
}
