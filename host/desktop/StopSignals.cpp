/*
 * Turns three termination signals into one flag, which the handler sets and the running loop
 * polls; installing the handlers clears it first.
 */
#include "host/desktop/StopSignals.h"

#include <csignal>

namespace {
// The handler can interrupt any code, so it only stores to this signal-atomic type.
volatile std::sig_atomic_t g_stop = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void onStopSignal(int) {
    g_stop = 1;
}
} // namespace

void installStopSignals() {
    g_stop = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A parent may have blocked them (the mask survives exec).
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kStopSignals) {
        sigaction(signal, &action, nullptr);
        sigaddset(&stops, signal);
    }
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool stopRequested() {
    return g_stop != 0;
}
