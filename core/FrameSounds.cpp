/*
 * Hands a frame's queued sound requests to the sound bank and the music player in the order they
 * were added, then empties the queue.
 */
#include "core/FrameSounds.h"

#include "platform/MusicPlayer.h"
#include "platform/SoundBank.h"

FrameSounds::FrameSounds() { events_.reserve(Expected); }

void FrameSounds::playOn(SoundBank& sounds, MusicPlayer& music)
{
    for (const Event& e : events_) {
        switch (e.kind) {
        case Event::Kind::Effect: sounds.play(e.id); break;
        case Event::Kind::PrepareTune: music.prepare(e.id); break;
        case Event::Kind::PlayTune: music.play(e.id); break;
        case Event::Kind::StopTunes: music.stopAll(); break;
        case Event::Kind::HoldTunes: music.pause(); break;
        case Event::Kind::ResumeTunes: music.resume(); break;
        }
    }
    // Clearing keeps the vector's storage, and without it the next call would play these events
    // again.
    events_.clear();
}
