#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class ActionManager;
struct Image;
class KeypadDispatcher;
class RenderDevice;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

/// Runs the show: the running scene, the frame step, time, input routing and the renderer.
/// One per process. The runner calls mainLoop() once per frame.
///
/// Scene changes: runWithScene and replaceScene take effect at the start of the next
/// mainLoop(): the old scene gets onExit (then clean-up) before the new one gets onEnter.
/// Pause stops every timer and action (the scheduler does not run); drawing and input go on.
class Director {
public:
    /// The director.
    static Director* getInstance();

    /// Shows the first scene (at the start of the next frame).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame (the director holds a
    /// reference to the new scene meanwhile).
    void replaceScene(Scene* scene);
    /// The running scene, or null (the old one until a replacement takes effect).
    Scene* getRunningScene() const;
    /// The scene waiting to replace the running one, or null.
    Scene* getNextScene() const;

    /// Stops every timer and action; drawing and input go on.
    void pause();
    /// Starts them again.
    void resume();
    bool isPaused() const { return paused_; }

    /// Asks the loop to end: at the next mainLoop() the scene exits and hasEnded() turns true.
    /// The one call that may come from another thread (a phone host's exit request); the
    /// rest of the director belongs to the main thread.
    void end();
    /// True once the loop ended.
    bool hasEnded() const { return ended_; }

    /// Stops the frame step (nothing updates or draws) until startAnimation.
    void stopAnimation();
    /// Starts the frame step again; the next frame delta is 0 (real time).
    void startAnimation();
    bool isAnimating() const { return animating_; }

    /// Seconds per frame the runner paces the window at (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    /// The design size (800x480 by default); exact fit: stretched to fill the target.
    void setDesignResolutionSize(float width, float height);
    /// The design size.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }
    /// Frame statistics are not drawn; kept for start-up code that turns them off.
    void setDisplayStats(bool) {}

    /// Maps a point of the target (pixels, y down) to design space (y up).
    Vec2 convertToGL(const Vec2& pixel) const;
    /// Maps a design point to target pixels.
    Vec2 convertToUI(const Vec2& design) const;

    /// Frames stepped so far.
    unsigned getTotalFrames() const { return totalFrames_; }
    /// Seconds of the last frame step.
    float getDeltaTime() const { return deltaTime_; }
    /// The colour the frame is cleared to.
    void setClearColor(Color4B c) { clearColor_ = c; }

    /// The director's services; owned by the director, alive for the process.
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    TouchDispatcher* getTouchDispatcher() const;
    KeypadDispatcher* getKeypadDispatcher() const;
    Renderer* getRenderer() const;

    /// Installs the render target (the runner or the test fixture does this before any
    /// texture is made). Replacing it purges the texture cache and calls the purge hooks:
    /// textures of the old device cannot draw on the new one.
    void setRenderDevice(std::unique_ptr<RenderDevice> device);
    /// The render context was lost (a phone's GL context goes with the app to the background)
    /// and `device` draws into the new one: the old device is abandoned without touching its
    /// context, and every live texture is made again on the new device from its source, before
    /// the next frame. Scenes, sprites, frames and labels are kept as they are. A null device
    /// leaves no target; the textures are then made again by the next call with a device.
    void restoreRenderDevice(std::unique_ptr<RenderDevice> device);
    /// Registers a function that drops cached device resources (e.g. a frame cache).
    void addPurgeHook(std::function<void()> hook);
    /// Drops cached textures (and everything the purge hooks drop).
    void purgeCachedData();

    /// One frame: apply a pending scene change, step time (unless paused), draw (unless the
    /// renderer draws on request and nobody asked), drain the autorelease pool. Does nothing
    /// but drain while the animation is stopped. When the loop ends, a skipped last frame is
    /// drawn, so that the target shows the frame the game ended on.
    void mainLoop();
    /// Draws the running scene without stepping time (e.g. after a resize).
    void drawScene();
    /// The pixels of the last frame stepped, into out; a frame that was skipped is drawn first
    /// (drawing changes nothing, so it shows the state that frame ended in). False without a
    /// target or when it cannot be read.
    bool readFrame(Image& out);

    /// Back to the start state: running scene exits and is cleaned up, timers, actions and
    /// input handlers are dropped, pause and end flags cleared (tests, and the runner at exit).
    /// The frame observer stays.
    void reset();

    /// Installs a function called at the end of every frame that steps time (drawn or not),
    /// after the pool is drained: a recorder of what the frame left (tests and tools). It must
    /// not change the game. An empty function removes it.
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

private:
    Director();
    void applyNextScene();
    void shutdownScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<Renderer> renderer_;
    Ref<Scene> running_;
    Ref<Scene> next_;
    std::vector<std::function<void()>> purgeHooks_;
    std::function<void()> frameObserver_;
    unsigned lostDevice_ = 0; // serial of a lost device whose textures wait for a new one
    bool paused_ = false;
    // Set by end() from any thread, taken by mainLoop() on the main thread.
    std::atomic<bool> ending_{false};
    bool ended_ = false;
    bool animating_ = true;
    double animationInterval_ = 1.0 / 60.0;
    unsigned totalFrames_ = 0;
    float deltaTime_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
};

} // namespace eng
