#include "host/jni/PhoneGame.h"

#include "app/AppDelegate.h"
#include "app/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UserDefault.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/phone/PhoneBackends.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace {

struct State {
    std::string content = "content";
    std::string data = ".";
    std::unique_ptr<AppDelegate> app;
    int surfaceWidth = 0; // the surface input comes in
    int surfaceHeight = 0;
    // The device drawing the surface, owned by the director; null while the context is lost.
    eng::RenderDevice* device = nullptr;
    std::function<void(int, int)> resize; // the device's own resize
    bool software = false;                // the software device, in memory, instead of GL
    bool paused = false;
    bool simulatedTime = false;
    std::function<std::unique_ptr<eng::AudioEngine>()> openAudio;
};

State& state() {
    static State s;
    return s;
}

// Normalizes as well: "./a/../b" in "/data" becomes "/data/b". If the current folder cannot be
// read, the input comes back unchanged.
std::string absolute(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder, ec);
    return ec ? folder : path.lexically_normal().string();
}

/// The device for a new surface: GLES in the current context, or the software one; the state
/// keeps a link and its resize. Null (logged by the device) when GL ES 2 cannot draw.
std::unique_ptr<eng::RenderDevice> makeDevice(int width, int height) {
    State& s = state();
    if (s.software) {
        auto soft = std::make_unique<eng::soft::SoftRenderDevice>(width, height);
        eng::soft::SoftRenderDevice* raw = soft.get();
        s.device = raw;
        s.resize = [raw](int w, int h) { raw->resize(w, h); };
        return soft;
    }
    auto gles = eng::gles::GlesRenderDevice::create(width, height);
    eng::gles::GlesRenderDevice* raw = gles.get();
    s.device = raw;
    s.resize = [raw](int w, int h) { raw->setOutputSize(w, h); };
    return gles;
}

bool start(int width, int height) {
    State& s = state();
    eng::phone::installBackends();
    std::unique_ptr<eng::RenderDevice> device = makeDevice(width, height);
    if (!device) {
        return false; // the device said why
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({absolute(s.content)});
    files->setWritablePath(absolute(s.data));
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->setRenderDevice(std::move(device));
    if (s.simulatedTime) {
        eng::Clock::useSimulated();
    } else {
        eng::Clock::useReal();
    }
    if (s.openAudio) {
        eng::AudioEngine::setInstance(s.openAudio());
    } else {
        eng::AudioEngine::start(eng::AudioBackendKind::Recording);
    }
    s.app = std::make_unique<AppDelegate>();
    if (!s.app->applicationDidFinishLaunching()) {
        eng::log("phone host: the application failed to start");
        PhoneGame::shutDown();
        return false;
    }
    return true;
}

// Surface pixels to the pixels of the drawing target (they differ after a resize).
eng::InputRouter::Finger toTarget(int id, float x, float y) {
    const State& s = state();
    eng::RenderDevice* device = eng::Director::getInstance()->getRenderer()->device();
    if (!device || s.surfaceWidth <= 0 || s.surfaceHeight <= 0) {
        return {id, x, y};
    }
    // With a target 800 wide and a surface 1600 wide, x = 400 becomes 400 * 800 / 1600 = 200. Each
    // axis scales on its own, so a changed aspect ratio still maps edge to edge.
    return {id, x * static_cast<float>(device->outputWidth()) / static_cast<float>(s.surfaceWidth),
            y * static_cast<float>(device->outputHeight()) / static_cast<float>(s.surfaceHeight)};
}

// started() comes first, so the director is not asked for before start-up.
bool running() {
    return PhoneGame::started() && !eng::Director::getInstance()->hasEnded();
}

// A surfaceCreated after start-up comes with a new, empty context: the textures are made
// again on a device for it before the next frame.
bool restoreContext(int width, int height) {
    eng::Director* director = eng::Director::getInstance();
    std::unique_ptr<eng::RenderDevice> device = makeDevice(width, height);
    if (!device) {
        director->restoreRenderDevice(nullptr); // the old one never touches GL again
        return false;                           // the device said why; frames wait for a surface
    }
    director->restoreRenderDevice(std::move(device));
    return true;
}

} // namespace

void PhoneGame::setFolders(const std::string& content, const std::string& data) {
    state().content = content;
    state().data = data;
}

bool PhoneGame::surfaceCreated(int width, int height) {
    if (width <= 0 || height <= 0) {
        eng::log("phone host: a surface of %dx%d pixels cannot be drawn on", width, height);
        return false;
    }
    State& s = state();
    s.surfaceWidth = width;
    s.surfaceHeight = height;
    if (!s.app) {
        return start(width, height);
    }
    // The software device has no context to lose.
    return s.software && s.device != nullptr ? PhoneGame::surfaceChanged(width, height)
                                             : restoreContext(width, height);
}

bool PhoneGame::surfaceChanged(int width, int height) {
    State& s = state();
    if (!s.app || s.device == nullptr) {
        return surfaceCreated(width, height);
    }
    if (width <= 0 || height <= 0) {
        eng::log("phone host: a surface of %dx%d pixels cannot be drawn on", width, height);
        return false;
    }
    s.surfaceWidth = width;
    s.surfaceHeight = height;
    s.resize(width, height);
    return true;
}

bool PhoneGame::drawFrame() {
    if (!running() || state().device == nullptr) {
        return false;
    }
    eng::Director* director = eng::Director::getInstance();
    bool drawing = director->isAnimating();
    director->mainLoop(); // while stopped it only drains the autorelease pool
    return drawing && !director->hasEnded();
}

void PhoneGame::touchBegan(int id, float x, float y) {
    if (running()) {
        eng::InputRouter::touchBegan(toTarget(id, x, y));
    }
}

void PhoneGame::touchesMoved(const std::vector<eng::InputRouter::Finger>& fingers) {
    if (!running()) {
        return;
    }
    std::vector<eng::InputRouter::Finger> mapped;
    for (const auto& f : fingers) {
        mapped.push_back(toTarget(f.id, f.x, f.y));
    }
    eng::InputRouter::touchesMoved(mapped);
}

void PhoneGame::touchEnded(int id, float x, float y) {
    if (running()) {
        eng::InputRouter::touchEnded(toTarget(id, x, y));
    }
}

void PhoneGame::touchesCancelled(const std::vector<eng::InputRouter::Finger>& fingers) {
    if (!running()) {
        return;
    }
    std::vector<eng::InputRouter::Finger> mapped;
    for (const auto& f : fingers) {
        mapped.push_back(toTarget(f.id, f.x, f.y));
    }
    eng::InputRouter::touchesCancelled(mapped);
}

void PhoneGame::backPressed() {
    if (running()) {
        eng::InputRouter::backKey();
    }
}

void PhoneGame::pause() {
    State& s = state();
    if (!running() || s.paused) {
        return;
    }
    s.paused = true;
    // Touches are cancelled before the application goes to the background, so no finger stays down
    // if its end event never arrives.
    eng::InputRouter::cancelAllTouches();
    s.app->applicationDidEnterBackground();
    // A phone may end a paused app without notice: what the game flushed becomes durable.
    eng::UserDefault::getInstance()->waitForWriter();
}

void PhoneGame::resume() {
    State& s = state();
    if (!running() || !s.paused) {
        return;
    }
    s.paused = false;
    s.app->applicationWillEnterForeground();
}

void PhoneGame::setAudio(std::function<std::unique_ptr<eng::AudioEngine>()> open) {
    state().openAudio = std::move(open);
}

void PhoneGame::drawInSoftware(bool on) {
    state().software = on;
}

void PhoneGame::useSimulatedTime(bool on) {
    state().simulatedTime = on;
}

bool PhoneGame::started() {
    return state().app != nullptr;
}

void PhoneGame::shutDown() {
    State& s = state();
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::UserDefault::getInstance()->flush();
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::destroyInstance();
    director->setRenderDevice(nullptr);
    s.device = nullptr;
    s.resize = nullptr;
    s.app.reset();
    s.paused = false;
}
