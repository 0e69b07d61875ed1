/*
 * Installs Xlib handlers that write one line and leave the process. A lost connection always ends
 * it; a refused request does so only on the watched connection and otherwise goes to the handler
 * that was there before.
 */
#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

volatile sig_atomic_t exitStatus = 0;
Display* gameConnection = nullptr;
XErrorHandler earlierHandler = nullptr;

// _exit does not flush stdio, so the message goes out through write.
[[noreturn]] void endNow(const char* message)
{
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, std::strlen(message));
    _exit(exitStatus);
}

int onLostConnection(Display*) { endNow("blastpit: the display went away\n"); }

int onRefusedRequest(Display* display, XErrorEvent* error)
{
    if (display != gameConnection)
        return earlierHandler != nullptr ? earlierHandler(display, error) : 0;
    char message[160];
    std::snprintf(message, sizeof message,
                  "blastpit: the display refused a request on the game's window (X error %d, request %d): it "
                  "took the window away\n",
                  error->error_code, error->request_code);
    endNow(message);
}

}  // namespace

void DisplayLoss::watch() { XSetIOErrorHandler(onLostConnection); }

void DisplayLoss::watchGameConnection(_XDisplay* display)
{
    watch();
    gameConnection = display;
    const XErrorHandler earlier = XSetErrorHandler(onRefusedRequest);
    // On a second call the handler found is this one; keeping it as the earlier one would make it
    // call itself without end.
    if (earlier != onRefusedRequest)
        earlierHandler = earlier;
}

void DisplayLoss::setExitStatus(int status) { exitStatus = status; }
