#include "platform/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioLog.h"
#include "platform/Clock.h"
#include "platform/DataPath.h"
#include "platform/FileBytes.h"
#include "platform/StartupReport.h"
#include "platform/WaveFile.h"

namespace {

// File numbers start at 1, ids at 0: id 9 gives 10, so the digits '1' and '0' make "se/SE10.wav".
// Two digits limit this to ids 0 to 98.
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
// keeps it so. An effect already at the device's rate in 16-bit samples is
// kept as the file has it instead, in its own channels, and spread over the
// device's as it plays, to the same bytes: the mixer copies each piece of a
// playing chunk before the channel's effect sees it, and the effect writes
// the samples over the copy. The chunk itself is only room to be copied,
// read from pages nobody writes, which the system backs with its one page
// of zeros.
const uint8_t* roomToCopy()
{
    static const uint8_t* room = [] {
        void* pages = mmap(nullptr, SoundBank::RoomBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return pages == MAP_FAILED ? nullptr : static_cast<const uint8_t*>(pages);
    }();
    return room;
}

// Whether the effect can be played from its own samples, and the device's
// channels if so.
int deviceChannelsFor(const WaveFile& wave)
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || wave.format.bitsPerSample != 16 ||
        wave.format.samplesPerSec != static_cast<uint32_t>(rate) || channels < 1 ||
        (wave.format.channels != 1 && wave.format.channels != channels))
        return 0;
    return channels;
}

Mix_Chunk* loadEffect(const std::string& path, const std::vector<uint8_t>& plain, SoundBank::Voice& voice)
{
    WaveFile wave;
    const int channels = WaveFile::parse(plain.data(), plain.size(), wave) ? deviceChannelsFor(wave) : 0;
    const size_t frames = channels > 0 ? wave.dataSize / wave.format.blockAlign : 0;
    const size_t bytes = frames * static_cast<size_t>(channels) * sizeof(int16_t);
    if (channels > 0 && bytes <= SoundBank::RoomBytes && roomToCopy() != nullptr) {
        voice.samples.resize(frames * wave.format.channels);
        const uint8_t* in = plain.data() + wave.dataOffset;
        // Wave samples are little-endian; the device's are the machine's own.
        for (size_t i = 0; i < voice.samples.size(); ++i)
            voice.samples[i] = static_cast<int16_t>(in[2 * i] | in[2 * i + 1] << 8);
        voice.fileChannels = wave.format.channels;
        voice.deviceChannels = channels;
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(const_cast<uint8_t*>(roomToCopy()), static_cast<Uint32>(bytes));
        if (chunk == nullptr)
            reportProblem(path, std::string("the mixer cannot load it: ") + Mix_GetError());
        return chunk;
    }
    voice = {};
    SDL_RWops* rw = SDL_RWFromConstMem(plain.data(), static_cast<int>(plain.size()));
    if (rw == nullptr)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr)
        reportProblem(path, std::string("the mixer cannot load it: ") + Mix_GetError());
    return chunk;
}

// A playing effect's next piece, over the mixer's copy of its chunk.
void spreadVoice(int, void* stream, int length, void* data)
{
    auto& voice = *static_cast<SoundBank::Voice*>(data);
    auto* out = static_cast<int16_t*>(stream);
    const size_t frames = static_cast<size_t>(length) / (sizeof(int16_t) * static_cast<size_t>(voice.deviceChannels));
    const size_t total = voice.samples.size() / static_cast<size_t>(voice.fileChannels);
    for (size_t f = 0; f < frames; ++f, ++voice.at) {
        for (int c = 0; c < voice.deviceChannels; ++c) {
            const size_t from = voice.at * static_cast<size_t>(voice.fileChannels) +
                                (voice.fileChannels == 1 ? 0 : static_cast<size_t>(c));
            *out++ = voice.at < total ? voice.samples[from] : int16_t{0};
        }
    }
}

}  // namespace

SoundBank::~SoundBank() { release(); }

AudioStart SoundBank::init()
{
    release();
    silent_ = false;
    // Whether or not a device opens, a broken effect is refused; each is
    // loaded when it is first played.
    const bool device = AudioDevice::open();
    audioOpen_ = device;
    int channels = 0;
    if (device && (!AudioDevice::underLock([&channels] { channels = Mix_AllocateChannels(SoundEffectCount); }) ||
                   channels < SoundEffectCount)) {
        reportProblem("audio", "the mixer has no channel for every effect, so the game plays without its effects");
        release();
    }
    refused_.fill(false);
    for (int id = 0; id < SoundEffectCount; ++id)
        if (checkEffect(effectPath(id)).empty())
            return AudioStart::Refused;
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
        chunk = load(id);
    if (chunk == nullptr)
        return;
    lastPlayed_[static_cast<size_t>(id)] = Clock::tick();
    // Its own channel: a second play cuts the first off and starts over.
    Voice* voice = voices_[static_cast<size_t>(id)].samples.empty() ? nullptr : &voices_[static_cast<size_t>(id)];
    AudioDevice::underLock([id, chunk, voice] {
        // A halt takes the channel's effect with it.
        Mix_HaltChannel(id);
        if (voice != nullptr) {
            Mix_UnregisterAllEffects(id);
            voice->at = 0;
            Mix_RegisterEffect(id, spreadVoice, nullptr, voice);
        }
        Mix_PlayChannel(id, chunk, 0);
    });
}

Mix_Chunk* SoundBank::load(SoundEffectId id)
{
    const auto index = static_cast<size_t>(id);
    if (refused_[index] || AudioDevice::stuck())
        return nullptr;
    letGoUnplayed(id);
    // Checked at start; read again, since a file may have changed since.
    const std::string path = effectPath(id);
    const std::vector<uint8_t> plain = checkEffect(path);
    chunks_[index] = plain.empty() ? nullptr : loadEffect(path, plain, voices_[index]);
    refused_[index] = chunks_[index] == nullptr;
    return chunks_[index];
}

void SoundBank::letGoUnplayed(SoundEffectId keep)
{
    const uint32_t now = Clock::tick();
    for (size_t id = 0; id < chunks_.size(); ++id) {
        Mix_Chunk* chunk = chunks_[id];
        if (chunk == nullptr || static_cast<int>(id) == keep || ticksBetween(lastPlayed_[id], now) < UnplayedMs)
            continue;
        // Only when it has finished: the audio thread reads its samples.
        const auto freed = std::make_shared<bool>(false);
        const int channel = static_cast<int>(id);
        if (!AudioDevice::underLock([channel, chunk, freed] {
                if (Mix_Playing(channel) == 0) {
                    Mix_FreeChunk(chunk);
                    *freed = true;
                }
            }))
            return;
        if (*freed) {
            chunks_[id] = nullptr;
            voices_[id] = {};
        }
    }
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
            voices_[id] = {};
        }
        chunks_[id] = nullptr;
    }
    AudioDevice::close();
    audioOpen_ = false;
}
