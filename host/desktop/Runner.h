#pragma once

#include "host/desktop/Flags.h"

#include <functional>

namespace eng {
class Application;
}

/// Hooks a runner offers its caller (the host bridge needs to know whether a window exists).
struct RunnerHooks {
    /// Called once the engine is set up, before the application launches.
    std::function<void(bool windowed)> beforeLaunch;
    /// Called once the application has launched, before the first frame (e.g. to open a level),
    /// with the options as the run uses them (a replay opens the level its recording names).
    std::function<void(const DesktopOptions& options)> afterLaunch;
};

/// Runs the application in a window (real time, paced at the director's animation interval)
/// or headless (offscreen, simulated time, `frames` frames as fast as possible). Sets up the
/// content search path, the data folder, audio and the render target, calls the application's
/// life cycle, and tears everything down at the end. Answers the exit status.
int runDesktop(eng::Application& app, const DesktopOptions& options, const RunnerHooks& hooks = {});
