#pragma once

// The one mixer device shared by the music and the sound effects: opened by
// whichever starts first, closed when the last lets go.
class AudioDevice {
public:
    static bool open();
    static void close();
    static bool isOpen();
};
