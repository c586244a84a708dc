/*
 * Runs the engine without a window so that a test can feed it input and advance it frame by frame.
 * The constructor puts the engine's process-wide objects (director, clock, file search paths,
 * preferences, audio) into a known state and then launches the application if one was given;
 * tearDown undoes this. All of that state is shared, so a flag admits one fixture at a time. Input
 * goes from design points through the router, and frames advance through step, which the other
 * calls that run frames use. The bare touch calls run no frame, so the caller must step
 * afterwards.
 */
#include "tests/support/Headless.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/InputRouter.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bulwark::test {

namespace {
bool g_active = false;
}

std::string Headless::contentDir() {
    // A set variable wins even when it is empty, which gives "" and leaves the constructor without
    // a search path; only an unset one falls back to the built-in default. For example, /b gives
    // /b/content/.
    const char* build = std::getenv("BULWARK_BUILD_DIR");
    std::string dir = build ? build : BULWARK_DEFAULT_BUILD_DIR;
    if (dir.empty()) {
        return "";
    }
    return dir + "/content/";
}

Headless::Headless(eng::Application* app, int width, int height, const DeviceMaker& makeDevice)
    : app_(app) {
    if (g_active) {
        throw std::logic_error("only one Headless fixture may exist at a time");
    }
    if (!eng::sdl::initPlatform(false)) {
        throw std::runtime_error("SDL did not start (see the log)");
    }
    std::unique_ptr<eng::RenderDevice> device =
        makeDevice ? makeDevice(width, height)
                   : std::make_unique<eng::soft::SoftRenderDevice>(width, height);
    if (!device) {
        throw std::runtime_error("the render device could not be made (see the log)");
    }
    // Set only once the device exists, so a failure before this point leaves a later fixture free
    // to start.
    g_active = true;
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->setRenderDevice(std::move(device));
    director->getRenderer()->setDrawOnRequest(true);
    eng::Clock::useSimulated();
    eng::resetLogOnce();

    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/bulwark-test-XXXXXX";
    if (!mkdtemp(pattern)) {
        throw std::runtime_error("cannot make a temporary data folder");
    }
    dataDir_ = std::string(pattern) + "/";
    eng::UserDefault::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(dataDir_);
    files->setSearchPaths({});
    if (std::string content = contentDir(); !content.empty()) {
        files->addSearchPath(content);
    }
    eng::AudioEngine::start(eng::AudioBackendKind::Recording, false);
    if (app_ && !app_->applicationDidFinishLaunching()) {
        tearDown(); // no destructor runs after a throwing constructor
        throw std::runtime_error("applicationDidFinishLaunching answered false");
    }
}

Headless::~Headless() {
    tearDown();
}

void Headless::tearDown() {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::destroyInstance();
    director->setRenderDevice(nullptr);
    eng::AutoreleasePool::instance().drain();
    eng::Clock::useReal();
    eng::FileUtils::getInstance()->setSearchPaths({});
    // The error code overload reports a failed removal without throwing, which matters because the
    // destructor runs this.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
    eng::FileUtils::getInstance()->setWritablePath("");
    g_active = false;
}

void Headless::run(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(scene);
    step(1);
}

void Headless::step(int n) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < n; ++i) {
        director->mainLoop();
        ++frames_;
    }
}

bool Headless::runUntil(const std::function<bool()>& pred, int frameLimit) {
    // The condition is tested once more after the last frame, so a limit of 3 runs at most 3
    // frames with 4 tests, and a limit of 0 tests once and runs none.
    for (int i = 0; i < frameLimit; ++i) {
        if (pred()) {
            return true;
        }
        step(1);
    }
    return pred();
}

namespace {
// Input enters as a host gives it, in target pixels, and goes through the input router.
eng::InputRouter::Finger finger(const eng::Vec2& design, int id) {
    eng::Vec2 pixel = eng::Director::getInstance()->convertToUI(design);
    return {id, pixel.x, pixel.y};
}
} // namespace

void Headless::touchDown(const eng::Vec2& p, int id) {
    eng::InputRouter::touchBegan(finger(p, id));
}

void Headless::touchMove(const eng::Vec2& p, int id) {
    eng::InputRouter::touchesMoved({finger(p, id)});
}

void Headless::touchesMove(const std::vector<std::pair<int, eng::Vec2>>& moves) {
    std::vector<eng::InputRouter::Finger> fingers;
    for (const auto& [id, p] : moves) {
        fingers.push_back(finger(p, id));
    }
    eng::InputRouter::touchesMoved(fingers);
}

void Headless::touchUp(const eng::Vec2& p, int id) {
    eng::InputRouter::touchEnded(finger(p, id));
}

void Headless::tap(float x, float y) {
    touchDown({x, y});
    step(1);
    touchUp({x, y});
    step(1);
}

void Headless::drag(const eng::Vec2& from, const eng::Vec2& to, int frames) {
    touchDown(from);
    step(1);
    // Counting from 1 skips a move at the starting point and makes the last t exactly 1. With 4
    // frames from x 100 to 200 the moves land at 125, 150, 175 and 200, and the whole drag runs 6
    // frames. With 0 frames the loop, and so the division, is never reached.
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        touchMove(from + (to - from) * t);
        step(1);
    }
    touchUp(to);
    step(1);
}

void Headless::key(Key k) {
    using T = eng::InputEvent::Type;
    // Indexed by the value of Key, so both lists must keep the same order: Key::Enter is 2 and
    // picks KeyEnter.
    constexpr T kKeys[] = {T::KeyBack, T::KeyMenu, T::KeyEnter, T::KeyLeft, T::KeyRight};
    eng::InputRouter::key(kKeys[static_cast<int>(k)]);
    step(1);
}

void Headless::enterBackground() {
    // Touches are cancelled before the application's callback runs, so a finger still down does
    // not stay pressed across the pause.
    eng::InputRouter::cancelAllTouches();
    if (eng::Application* app = app_ ? app_ : eng::Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void Headless::enterForeground() {
    if (eng::Application* app = app_ ? app_ : eng::Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

void Headless::drawEveryFrame() {
    eng::Director::getInstance()->getRenderer()->setDrawOnRequest(false);
}

eng::Image Headless::frame() const {
    eng::Image img;
    eng::Director::getInstance()->readFrame(img);
    return img;
}

bool Headless::savePng(const std::string& path) const {
    return frame().savePng(path);
}

} // namespace bulwark::test
