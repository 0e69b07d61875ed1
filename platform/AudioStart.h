#pragma once

// How the music or the effects came up at start-up. Without an audio device,
// or a mixer that plays Ogg Vorbis, the game plays on silently; a broken
// data file is refused whatever can be heard.
enum class AudioStart {
    Playing,
    Silent,
    Refused,
};
