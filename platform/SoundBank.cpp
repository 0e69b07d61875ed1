#include "platform/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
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

// The mixer converts an effect into a buffer of twice the room it needs and
// keeps it so; an effect already at the device's rate in 16-bit samples is
// spread over its channels here instead, to the byte, and played in place.
bool inDeviceLayout(const std::vector<uint8_t>& plain, std::vector<uint8_t>& samples)
{
    WaveFile wave;
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (!WaveFile::parse(plain.data(), plain.size(), wave) || Mix_QuerySpec(&rate, &format, &channels) == 0 ||
        format != AUDIO_S16SYS || wave.format.bitsPerSample != 16 ||
        wave.format.samplesPerSec != static_cast<uint32_t>(rate) || channels < 1 ||
        (wave.format.channels != 1 && wave.format.channels != channels))
        return false;
    const size_t frames = wave.dataSize / wave.format.blockAlign;
    const size_t frameBytes = static_cast<size_t>(channels) * sizeof(int16_t);
    samples.resize(frames * frameBytes);
    const uint8_t* in = plain.data() + wave.dataOffset;
    for (size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const size_t from = wave.format.channels == 1 ? f * 2 : (f * static_cast<size_t>(channels) + c) * 2;
            // Wave samples are little-endian; the device's are the machine's own.
            const int16_t sample = static_cast<int16_t>(in[from] | in[from + 1] << 8);
            std::memcpy(&samples[f * frameBytes + static_cast<size_t>(c) * sizeof(int16_t)], &sample, sizeof sample);
        }
    }
    return true;
}

Mix_Chunk* loadEffect(const std::string& path, const std::vector<uint8_t>& plain, std::vector<uint8_t>& samples)
{
    if (inDeviceLayout(plain, samples)) {
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
        if (chunk == nullptr)
            reportProblem(path, std::string("the mixer cannot load it: ") + Mix_GetError());
        return chunk;
    }
    samples.clear();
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
        chunks_[static_cast<size_t>(id)] = loadEffect(effectPath(id), plain, samples_[static_cast<size_t>(id)]);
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
    for (size_t id = 0; id < chunks_.size(); ++id) {
        // Freeing takes the audio lock; a stuck audio thread keeps its chunks
        // and the samples they play.
        if (chunks_[id] != nullptr && !AudioDevice::stuck()) {
            Mix_Chunk* freed = chunks_[id];
            AudioDevice::underLock([freed] { Mix_FreeChunk(freed); });
            samples_[id] = {};
        }
        chunks_[id] = nullptr;
    }
    AudioDevice::close();
    audioOpen_ = false;
}
