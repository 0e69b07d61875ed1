#include "platform/MusicPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/AudioDevice.h"
#include "platform/AudioLog.h"
#include "platform/AudioStart.h"
#include "platform/DataPath.h"
#include "platform/MidiFile.h"
#include "platform/OggFile.h"
#include "platform/StartupReport.h"

namespace {

// By TuneId: the stages' in their order, then the title's.
constexpr std::array<const char*, TuneCount> tuneFiles = {
    "bgm/BGM01.mid", "bgm/BGM02.mid", "bgm/BGM03.mid", "bgm/BGM04.mid", "bgm/BGM05.mid", "bgm/BGM00.mid",
};
constexpr std::array<const char*, TuneCount> recordingFiles = {
    "bgm/BGM01.ogg", "bgm/BGM02.ogg", "bgm/BGM03.ogg", "bgm/BGM04.ogg", "bgm/BGM05.ogg", "bgm/BGM00.ogg",
};

}  // namespace

const char* MusicPlayer::fileName(TuneId tune)
{
    return tune >= 0 && tune < TuneCount ? tuneFiles[static_cast<size_t>(tune)] : "";
}

const char* MusicPlayer::recordingName(TuneId tune)
{
    return tune >= 0 && tune < TuneCount ? recordingFiles[static_cast<size_t>(tune)] : "";
}

MusicPlayer::~MusicPlayer() { shutdown(); }

AudioStart MusicPlayer::init()
{
    shutdown();
    silent_ = false;
    // The data first: a broken tune is refused whether or not it could be heard.
    for (int i = 0; i < TuneCount; ++i) {
        const std::string midi = DataPath::resolve(fileName(i));
        std::string& recording = paths_[static_cast<size_t>(i)];
        recording = DataPath::resolve(recordingName(i));
        std::string why;
        if (!MidiFile::validateFile(midi.c_str(), why)) {
            reportProblem(midi, why);
            return AudioStart::Refused;
        }
        // A glance: the whole recording is checked when its tune is opened.
        if (!OggFile::glanceAtFile(recording.c_str(), why)) {
            reportProblem(recording, why);
            return AudioStart::Refused;
        }
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        reportProblem("music", std::string("the mixer cannot play Ogg Vorbis (") + Mix_GetError() +
                                   "), so the game plays without music; the Debian package libsdl2-mixer-2.0-0 "
                                   "with its Vorbis library plays it");
        return fallSilent();
    }
    mixInit_ = true;
    if (!AudioDevice::open())
        return fallSilent();
    audioOpen_ = true;
    // The mixer takes every recording that passes the check alike, so one of
    // them opened proves the rest; the title's is the one heard first.
    if (!load(Tune::Title)) {
        reportProblem(paths_[static_cast<size_t>(Tune::Title)],
                      std::string("the mixer cannot open it: ") + Mix_GetError());
        return AudioStart::Refused;
    }
    return AudioStart::Playing;
}

AudioStart MusicPlayer::initLate()
{
    const int current = current_;
    const int asked = asked_;
    const bool paused = paused_;
    const AudioStart started = init();
    if (started != AudioStart::Playing)
        return started;
    paused_ = paused;
    if (current >= 0) {
        current_ = current;
        start(current);
    } else if (asked >= 0) {
        prepare(asked);
    }
    asked_ = asked;
    return started;
}

AudioStart MusicPlayer::fallSilent()
{
    shutdown();
    silent_ = true;
    return AudioStart::Silent;
}

bool MusicPlayer::load(TuneId tune)
{
    if (loaded_ == tune)
        return music_ != nullptr;
    unload();
    music_ = TuneLoader::loadNow(paths_[static_cast<size_t>(tune)]);
    loaded_ = music_ != nullptr ? tune : -1;
    return music_ != nullptr;
}

void MusicPlayer::unload()
{
    // A tune the audio thread may still be stuck in is left alone.
    if (music_ != nullptr && !AudioDevice::stuck()) {
        _Mix_Music* music = music_;
        AudioDevice::underLock([music] {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        });
    }
    music_ = nullptr;
    loaded_ = -1;
}

void MusicPlayer::prepare(TuneId tune)
{
    if (tune < 0 || tune >= TuneCount)
        return;
    asked_ = tune;
    if (!audioOpen_ || AudioDevice::stuck())
        return;
    finishPreparing();
    failed_ = -1;
    if (loaded_ == tune)
        return;
    unload();
    preparing_ = tune;
    loader_.begin(paths_[static_cast<size_t>(tune)]);
}

void MusicPlayer::finishPreparing()
{
    if (!loader_.pending())
        return;
    music_ = loader_.finish();  // nothing was held while it loaded
    loaded_ = music_ != nullptr ? preparing_ : -1;
    failed_ = music_ != nullptr ? -1 : preparing_;
    preparing_ = -1;
}

void MusicPlayer::play(TuneId tune)
{
    AudioLog::record(AudioEvent::Kind::Music, tune);
    if (tune < 0 || tune >= TuneCount)
        return;
    current_ = tune;
    start(tune);
}

void MusicPlayer::start(TuneId tune)
{
    if (!audioOpen_ || AudioDevice::stuck())
        return;
    finishPreparing();
    const bool failedAhead = failed_ == tune;
    failed_ = -1;
    if (!failedAhead && load(tune)) {
        _Mix_Music* music = music_;
        const bool paused = paused_;
        // Replaces the one playing. Starting a tune unpauses the mixer, so
        // the pause is put back before the audio thread mixes a sample.
        AudioDevice::underLock([music, paused] {
            Mix_PlayMusic(music, -1);
            if (paused)
                Mix_PauseMusic();
        });
    }
}

void MusicPlayer::stopAll()
{
    AudioLog::record(AudioEvent::Kind::MusicStopAll, -1);
    current_ = -1;
    if (audioOpen_)
        AudioDevice::underLock([] { Mix_HaltMusic(); });
}

void MusicPlayer::pause()
{
    paused_ = true;
    if (audioOpen_)
        AudioDevice::underLock([] { Mix_PauseMusic(); });
}

void MusicPlayer::resume()
{
    paused_ = false;
    // Resuming with nothing started or after a halt sounds nothing.
    if (audioOpen_)
        AudioDevice::underLock([] { Mix_ResumeMusic(); });
}

void MusicPlayer::setVolume(int level)
{
    const int volume = MIX_MAX_VOLUME * std::clamp(level, 0, 10) / 10;
    if (audioOpen_)
        AudioDevice::underLock([volume] { Mix_VolumeMusic(volume); });
}

void MusicPlayer::shutdown()
{
    if (audioOpen_) {
        stopAll();
        finishPreparing();
        unload();
        loader_.stop();
        AudioDevice::close();
        audioOpen_ = false;
    }
    if (mixInit_ && !AudioDevice::stuck()) {
        Mix_Quit();
        mixInit_ = false;
    }
    current_ = -1;
    asked_ = -1;
    failed_ = -1;
    paused_ = false;
}
