#pragma once

#include "engine/Application.h"

/// The game's life cycle: start-up (design resolution, frame interval, game state, the
/// first scene) and the background and foreground callbacks. One lives for the whole run;
/// the runner (desktop or phone host) owns it.
class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    /// Sets up the director and the io hooks, loads the game state and runs the first scene:
    /// the opening animation until it has once been seen ("DONGHUA_SAVE"), else the title
    /// picture with the menu music. Returns true.
    bool applicationDidFinishLaunching() override;
    /// Stops the animation and pauses the music; during a battle adds a pause screen.
    void applicationDidEnterBackground() override;
    /// Starts the animation and resumes the music; a battle stays behind its pause screen.
    void applicationWillEnterForeground() override;
};
