#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Application;
class RenderDevice;
class Scene;
} // namespace eng

namespace bulwark::test {

/// Makes the render device of a fixture at a size (pixels); null when it cannot.
using DeviceMaker = std::function<std::unique_ptr<eng::RenderDevice>(int width, int height)>;

/// Keys the fixture can press.
enum class Key { Back, Menu, Enter, Left, Right };

/// A headless engine for tests: an 800x480 offscreen renderer, simulated time (exactly 1/60 s
/// per frame), a fresh temporary data folder (removed at the end) as the writable path, and
/// the built content folder ($BULWARK_BUILD_DIR/content) as the search path. One at a time.
/// Input is given in design space (origin bottom left, y up), mapped to the target's pixels and
/// dispatched through the engine's InputRouter between frames, as the runners do.
/// Frames are drawn only when their pixels are read (frame(), savePng()), as in a headless
/// run; drawEveryFrame() draws them all, for tests of drawing itself.
class Headless {
public:
    /// Sets the engine up; with app, calls its applicationDidFinishLaunching (which must
    /// succeed). The application stays owned by the caller. The device is the offscreen
    /// software one unless makeDevice gives another (e.g. the GLES device on an EGL context).
    explicit Headless(eng::Application* app = nullptr, int width = 800, int height = 480,
                      const DeviceMaker& makeDevice = {});
    /// Ends the scene, drops timers, actions, handlers and cached textures, removes the data
    /// folder.
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    /// Runs a scene now: it is entered by the next frame, which this runs.
    void run(eng::Scene* scene);
    /// Runs n frames.
    void step(int frames = 1);
    /// Steps until pred() is true (checked before each frame); false if frameLimit frames
    /// pass first.
    bool runUntil(const std::function<bool()>& pred, int frameLimit);
    /// Touch down at p, one frame, touch up at p, one frame.
    void tap(float x, float y);
    void tap(const eng::Vec2& p) { tap(p.x, p.y); }
    /// Touch down at from, `frames` moves (one frame each) ending at to, touch up, one frame.
    void drag(const eng::Vec2& from, const eng::Vec2& to, int frames);
    /// Low-level touch events (id 0 is the mouse); no frame is run.
    void touchDown(const eng::Vec2& p, int id = 0);
    void touchMove(const eng::Vec2& p, int id = 0);
    /// Several fingers moving in one event (id, design point each): one touch set, as a phone
    /// delivers them; no frame is run.
    void touchesMove(const std::vector<std::pair<int, eng::Vec2>>& moves);
    void touchUp(const eng::Vec2& p, int id = 0);
    /// Presses a key, then runs one frame.
    void key(Key k);
    /// The application goes to the background / comes back (calls its callbacks).
    void enterBackground();
    void enterForeground();

    /// Draws every frame from now on (a test that counts device calls or draws per frame).
    void drawEveryFrame();

    /// The pixels of the last frame run (target size, rows from the top), drawn now if it was
    /// skipped.
    eng::Image frame() const;
    /// Saves the last frame as PNG; false on failure.
    bool savePng(const std::string& path) const;

    /// The temporary data folder (ends in '/').
    const std::string& dataDir() const { return dataDir_; }
    /// The built content folder (ends in '/'), "" when unknown.
    static std::string contentDir();
    /// Frames run so far by this fixture.
    int frames() const { return frames_; }

private:
    void tearDown();

    eng::Application* app_;
    std::string dataDir_;
    int frames_ = 0;
};

} // namespace bulwark::test
