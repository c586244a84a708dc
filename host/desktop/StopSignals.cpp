/*
 * Turns SIGINT and SIGTERM into a flag that the run's loop polls, so the handler itself does
 * nothing but one async-signal-safe store.
 */
#include "host/desktop/StopSignals.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t g_stop = 0;

extern "C" void onStopSignal(int) {
    g_stop = 1;
}
} // namespace

void installStopSignals() {
    g_stop = 0;
    // Zeroed flags leave out SA_RESTART, so a signal can interrupt a blocking call.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A parent may have blocked them (the mask survives exec).
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool stopRequested() {
    return g_stop != 0;
}
