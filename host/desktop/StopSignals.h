#pragma once

/// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) ask the running loop to stop: the
/// runner ends the frame it is in, tears down as for a normal end (settings flushed) and exits
/// with status 0. Installs the handlers (replacing SDL's, which only post a window event that a
/// headless run never reads); call it before SDL starts, which then leaves the signals alone.
void installStopSignals();
/// Whether a stop signal arrived since installStopSignals().
bool stopRequested();
