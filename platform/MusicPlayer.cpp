#include "platform/MusicPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <string>

#include "platform/AudioDevice.h"
#include "platform/AudioLog.h"
#include "platform/DataPath.h"
#include "platform/MidiFile.h"

namespace {

// In order of preference. The mixer's synthesizer loads every font it is
// given, so only the first one found is handed over: the compact font
// sounds as good here as the large one, which would cost another 140 MB.
constexpr const char* soundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

void chooseSoundFont()
{
    for (const char* font : soundFonts) {
        if (access(font, R_OK) == 0) {
            Mix_SetSoundFonts(font);
            return;
        }
    }
}

std::string tunePath(int tune)
{
    char name[] = "bgm/BGM00.mid";
    name[8] = static_cast<char>('1' + tune);
    return DataPath::resolve(name);
}

}  // namespace

MusicPlayer::~MusicPlayer() { shutdown(); }

bool MusicPlayer::init()
{
    shutdown();
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0)
        return false;
    mixInit_ = true;
    if (!AudioDevice::open())
        return false;
    audioOpen_ = true;
    chooseSoundFont();
    for (int i = 0; i < TuneCount; ++i) {
        paths_[static_cast<size_t>(i)] = tunePath(i);
        if (!MidiFile::validateFile(paths_[static_cast<size_t>(i)].c_str()))
            return false;
    }
    // The synthesiser takes every file that passes the check alike, so one
    // of them loaded proves the rest.
    return load(0);
}

bool MusicPlayer::load(int tune)
{
    if (loaded_ == tune)
        return music_ != nullptr;
    unload();
    music_ = Mix_LoadMUS(paths_[static_cast<size_t>(tune)].c_str());
    loaded_ = music_ != nullptr ? tune : -1;
    return music_ != nullptr;
}

void MusicPlayer::unload()
{
    if (music_ != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = nullptr;
    loaded_ = -1;
}

void MusicPlayer::play(int tune)
{
    AudioLog::record(AudioEvent::Kind::Music, tune);
    if (tune < 0 || tune >= TuneCount)
        return;
    current_ = tune;
    if (audioOpen_ && load(tune))
        Mix_PlayMusic(music_, -1);  // replaces the one playing
}

void MusicPlayer::stopAll()
{
    AudioLog::record(AudioEvent::Kind::MusicStopAll, -1);
    current_ = -1;
    if (audioOpen_)
        Mix_HaltMusic();
}

void MusicPlayer::shutdown()
{
    if (audioOpen_) {
        stopAll();
        unload();
        AudioDevice::close();
        audioOpen_ = false;
    }
    if (mixInit_) {
        Mix_Quit();
        mixInit_ = false;
    }
    current_ = -1;
}
