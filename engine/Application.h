#pragma once

namespace eng {

/// The program's life cycle, implemented by the game (or the demo). The runner calls these
/// on the main thread: once after the engine is ready, then whenever the window is minimised
/// (or the system says the app goes to the background) and restored.
class Application {
public:
    /// Registers this as the running application (one at a time).
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The registered application, or null.
    static Application* getInstance();

    /// The engine is ready: set up the director and run the first scene. False aborts.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app went to the background. Default: stops the director's animation.
    virtual void applicationDidEnterBackground();
    /// The app comes back. Default: starts the director's animation.
    virtual void applicationWillEnterForeground();
};

} // namespace eng
