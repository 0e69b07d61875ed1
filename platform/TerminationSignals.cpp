/*
 * Turns the ending signals into a flag to poll and a byte in a pipe to wait on; until install()
 * has run, wakeFd() gives -1.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t signalled = 0;
int wakePipe[2] = {-1, -1};

void onSignal(int)
{
    signalled = 1;
    // With no pipe the flag alone carries the request.
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
    }
}

}  // namespace

void TerminationSignals::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Non-blocking, so that a full pipe cannot hold up the handler. Made before the handlers go
    // in, since they write to it.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int signalNumber : endingSignals)
        sigaction(signalNumber, &action, nullptr);
}

bool TerminationSignals::requested() { return signalled != 0; }

int TerminationSignals::wakeFd() { return wakePipe[0]; }
