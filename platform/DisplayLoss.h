#pragma once

struct _XDisplay;

// A display that goes away ends the game at once, with a word on standard
// error and no exit handlers run: shutting the libraries down on a dead
// connection can spin for good. So does a request the display refuses on
// the game window's own connection, as when the display tears the game's
// windows down (an X server restarting under a desktop does).
//
// The handlers are the process's, whoever opened the display; each library
// that opens one puts in its own, so these go in after it.
class DisplayLoss {
public:
    // Ends the game when any connection to the display is lost.
    static void watch();
    // Also ends it on a refused request on this connection (an X Display);
    // other connections keep the handler they had.
    static void watchGameConnection(_XDisplay* display);
    // The exit status the game then ends with: 0, as when a player quits,
    // or that of the failed start-up being shown.
    static void setExitStatus(int status);
};
