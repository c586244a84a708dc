#include "host/desktop/Runner.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "host/desktop/ReplaySession.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void setUpFiles(const DesktopOptions& o) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string content = o.contentDir.empty() ? eng::sdl::basePath() + "content" : o.contentDir;
    files->setSearchPaths({content});
    std::string data = o.dataDir.empty() ? eng::sdl::prefPath("bulwark", "bulwark") : o.dataDir;
    if (data.empty()) {
        eng::log("no per-user data folder available; saving into the current folder");
        data = "./";
    }
    files->setWritablePath(data);
}

bool saveScreenshot(const eng::Image& frame, const std::string& path) {
    if (!frame.valid() || !frame.savePng(path)) {
        eng::log("could not write the screenshot '%s'", path.c_str());
        return false;
    }
    return true;
}

void tearDown() {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    // Settings flushed by the game become durable before the process goes.
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::destroyInstance();
    director->setRenderDevice(nullptr);
}

// Game input in design space: touches, keys, background and foreground, quit.
void dispatchInput(eng::InputEvent::Type type, int id, eng::Vec2 p, eng::Application& app,
                   bool& background) {
    eng::Director* director = eng::Director::getInstance();
    eng::TouchDispatcher* touches = director->getTouchDispatcher();
    using T = eng::InputEvent::Type;
    switch (type) {
    case T::TouchBegan:
        touches->touchBegan(id, p);
        break;
    case T::TouchMoved:
        touches->touchMoved(id, p);
        break;
    case T::TouchEnded:
        touches->touchEnded(id, p);
        break;
    case T::TouchCancelled:
        touches->touchCancelled(id, p);
        break;
    case T::KeyBack:
        director->getKeypadDispatcher()->dispatchBack();
        break;
    case T::KeyMenu:
        director->getKeypadDispatcher()->dispatchMenu();
        break;
    case T::EnterBackground:
        if (!background) {
            background = true;
            touches->cancelAllTouches();
            app.applicationDidEnterBackground();
        }
        break;
    case T::EnterForeground:
        if (background) {
            background = false;
            app.applicationWillEnterForeground();
        }
        break;
    case T::Quit:
        director->end();
        break;
    case T::ToggleFullscreen:
    case T::Resized:
        break; // window events, handled by the window runner
    }
}

void dispatch(const eng::InputEvent& e, eng::Application& app, eng::sdl::Window& window,
              bool& background, ReplaySession& session, int frame) {
    using T = eng::InputEvent::Type;
    if (e.type == T::ToggleFullscreen) {
        window.toggleFullscreen();
        return;
    }
    if (e.type == T::Resized) {
        return; // the projection follows the target size every frame
    }
    eng::Vec2 p = eng::Director::getInstance()->convertToGL({e.x, e.y});
    session.record({frame, e.type, e.id, p});
    dispatchInput(e.type, e.id, p, app, background);
}

int runWindowed(eng::Application& app, const DesktopOptions& o, const RunnerHooks& hooks,
                ReplaySession& session) {
    auto window = eng::sdl::Window::open("Bulwark", o.width, o.height, o.fullscreen);
    if (!window) {
        return 1;
    }
    eng::Director* director = eng::Director::getInstance();
    director->setRenderDevice(window->takeDevice());
    // A recording steps 1/60 s a frame (paced at real time), so that its replay is exact.
    if (session.recording()) {
        eng::Clock::useSimulated();
    } else {
        eng::Clock::useReal();
    }
    eng::AudioEngine::start(eng::AudioBackendKind::Sdl, o.mute);
    if (hooks.beforeLaunch) {
        hooks.beforeLaunch(true);
    }
    if (!app.applicationDidFinishLaunching()) {
        eng::log("the application failed to start");
        tearDown();
        return 1;
    }
    if (hooks.afterLaunch) {
        hooks.afterLaunch();
    }
    std::vector<eng::InputEvent> events;
    bool background = false;
    int frames = 0;
    while (!director->hasEnded()) {
        double start = eng::sdl::nowSeconds();
        events.clear();
        window->pollEvents(events);
        for (const eng::InputEvent& e : events) {
            dispatch(e, app, *window, background, session, frames);
        }
        if (!director->isAnimating()) {
            director->mainLoop(); // drains the pool; nothing is stepped or drawn
            eng::sdl::delayMillis(20);
            continue;
        }
        bool last = o.frames > 0 && frames + 1 >= o.frames;
        eng::Image shot;
        if (last && !o.screenshot.empty()) {
            director->getRenderer()->captureNextFrame(&shot);
        }
        director->mainLoop();
        director->getRenderer()->captureNextFrame(nullptr);
        ++frames;
        if (last) {
            if (!o.screenshot.empty() && !saveScreenshot(shot, o.screenshot)) {
                session.finish(frames);
                tearDown();
                return 1;
            }
            break;
        }
        double spent = eng::sdl::nowSeconds() - start;
        double wait = director->getAnimationInterval() - spent;
        if (wait > 0.001) {
            eng::sdl::delayMillis(static_cast<unsigned>(std::lround(wait * 1000)));
        }
    }
    int status = session.recording() && !session.finish(frames) ? 1 : 0;
    tearDown();
    window.reset();
    return status;
}

// Runs the replay's events before the frame they were recorded at; answers the frames run.
int runReplayFrames(eng::Application& app, ReplaySession& session, int total) {
    eng::Director* director = eng::Director::getInstance();
    bool background = false;
    int frame = 0;
    while (frame < total && !director->hasEnded()) {
        while (const RecordedEvent* e = session.nextEventAt(frame)) {
            session.record(*e);
            dispatchInput(e->type, e->id, e->at, app, background);
        }
        if (director->hasEnded()) {
            break;
        }
        director->mainLoop();
        if (!director->isAnimating()) {
            break; // the recording ended in the background
        }
        ++frame;
    }
    return frame;
}

int runHeadless(eng::Application& app, const DesktopOptions& o, const RunnerHooks& hooks,
                ReplaySession& session) {
    eng::Director* director = eng::Director::getInstance();
    int w = o.sizeGiven ? o.width : 800, h = o.sizeGiven ? o.height : 480;
    auto device = eng::sdl::createOffscreenDevice(w, h);
    if (!device) {
        return 1;
    }
    director->setRenderDevice(std::move(device));
    eng::Clock::useSimulated();
    eng::AudioEngine::start(eng::AudioBackendKind::Recording, o.mute);
    if (hooks.beforeLaunch) {
        hooks.beforeLaunch(false);
    }
    if (!app.applicationDidFinishLaunching()) {
        eng::log("the application failed to start");
        tearDown();
        return 1;
    }
    if (hooks.afterLaunch) {
        hooks.afterLaunch();
    }
    int frames = 0;
    if (session.replaying()) {
        frames = runReplayFrames(app, session, session.replayFrames(o.frames));
    } else {
        for (; frames < o.frames && !director->hasEnded(); ++frames) {
            director->mainLoop();
        }
    }
    int status = 0;
    if ((session.replaying() || session.recording()) && !session.finish(frames)) {
        status = 1;
    }
    if (!o.screenshot.empty()) {
        // The offscreen surface keeps the last frame drawn.
        eng::Image frame;
        eng::RenderDevice* target = director->getRenderer()->device();
        if (!target || !target->readPixels(frame) || !saveScreenshot(frame, o.screenshot)) {
            status = 1;
        }
    }
    tearDown();
    return status;
}

} // namespace

int runDesktop(eng::Application& app, const DesktopOptions& given, const RunnerHooks& hooks) {
    DesktopOptions o = given;
    ReplaySession session;
    std::string error;
    if (!session.prepare(o, error)) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        return 2;
    }
    if (!eng::sdl::initPlatform(!o.headless)) {
        return 1;
    }
    setUpFiles(o);
    if (!session.startRecording(o, eng::FileUtils::getInstance()->getWritablePath(), error)) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        eng::sdl::quitPlatform();
        return 1;
    }
    int status =
        o.headless ? runHeadless(app, o, hooks, session) : runWindowed(app, o, hooks, session);
    eng::sdl::quitPlatform();
    return status;
}
