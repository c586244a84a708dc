#include "host/jni/PhoneGame.h"

#include "app/AppDelegate.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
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
    bool paused = false;
    bool simulatedTime = false;
    std::function<std::unique_ptr<eng::AudioEngine>()> openAudio;
};

State& state() {
    static State s;
    return s;
}

std::string absolute(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder, ec);
    return ec ? folder : path.lexically_normal().string();
}

bool start(int width, int height) {
    State& s = state();
    if (!eng::sdl::initPlatform(false)) {
        return false;
    }
    auto device = std::make_unique<eng::soft::SoftRenderDevice>(width, height);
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
    return {id, x * static_cast<float>(device->outputWidth()) / static_cast<float>(s.surfaceWidth),
            y * static_cast<float>(device->outputHeight()) / static_cast<float>(s.surfaceHeight)};
}

bool running() {
    return PhoneGame::started() && !eng::Director::getInstance()->hasEnded();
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
    return s.app ? true : start(width, height);
}

bool PhoneGame::surfaceChanged(int width, int height) {
    return surfaceCreated(width, height);
}

bool PhoneGame::drawFrame() {
    if (!running()) {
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
    s.app.reset();
    s.paused = false;
    eng::sdl::quitPlatform();
}
