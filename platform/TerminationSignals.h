#pragma once

// SIGTERM, SIGINT and SIGHUP (the end of the desktop session) end the game
// at once in every state. The handler only marks the request and wakes a
// pipe; the game loop and the toolkit's dialogs look for it themselves.
class TerminationSignals {
public:
    // Installs the handlers once; later calls do nothing.
    static void install();
    static bool requested();
    // Becomes readable once a signal came; for a toolkit main loop to watch.
    static int wakeFd();
};
