/*
 * Keeps one process-wide list of audio calls, stamped with the clock's tick, which grows only
 * while recording is on.
 */
#include "platform/AudioLog.h"

#include "platform/Clock.h"

namespace {
bool recordingOn = false;
std::vector<AudioEvent> recorded;
}  // namespace

// Switching leaves earlier events in place; clear empties the list.
void AudioLog::setRecording(bool on) { recordingOn = on; }
bool AudioLog::recording() { return recordingOn; }

void AudioLog::record(AudioEvent::Kind kind, int id)
{
    if (recordingOn)
        recorded.push_back(AudioEvent{kind, id, Clock::tick()});
}

const std::vector<AudioEvent>& AudioLog::events() { return recorded; }
void AudioLog::clear() { recorded.clear(); }

int AudioLog::count(AudioEvent::Kind kind, int id)
{
    int n = 0;
    for (const AudioEvent& e : recorded)
        if (e.kind == kind && e.id == id)
            ++n;
    return n;
}
