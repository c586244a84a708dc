#include "host/desktop/Runner.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/InputRouter.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "host/desktop/RendererChoice.h"
#include "host/desktop/ReplaySession.h"
#include "host/desktop/StopSignals.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

// Relative folders are resolved once, against the folder the program started in: the engine
// looks relative names up in the content folders, so a relative data folder would not be
// found again.
std::string absolute(const std::string& folder) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(folder, ec);
    return ec ? folder : path.lexically_normal().string();
}

// "" when the content folder can be listed, else why not.
std::string contentFolderProblem(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        return errno == ENOENT ? "does not exist"
                               : std::string("cannot be read: ") + std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return "is not a folder";
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    ::closedir(dir);
    return "";
}

bool setUpFiles(const DesktopOptions& o) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string content =
        absolute(o.contentDir.empty() ? eng::sdl::basePath() + "content" : o.contentDir);
    if (std::string problem = contentFolderProblem(content); !problem.empty()) {
        std::fprintf(stderr, "bulwark: the content folder '%s' %s\n", content.c_str(),
                     problem.c_str());
        return false;
    }
    files->setSearchPaths({content});
    std::string data = o.dataDir;
    if (data.empty()) {
        std::string problem;
        data = eng::sdl::prefPath("bulwark", "bulwark", &problem);
        if (data.empty()) {
            std::fprintf(stderr,
                         "bulwark: no per-user data folder (%s); name one with --data-dir\n",
                         problem.c_str());
            return false;
        }
    }
    files->setWritablePath(absolute(data));
    return true;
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
    // What the game set last reaches the file, as when the game ends itself.
    eng::UserDefault::getInstance()->flush();
    // Settings flushed by the game become durable before the process goes.
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::destroyInstance();
    director->setRenderDevice(nullptr);
}

// The window and life-cycle events of a poll (touches and keys go through the input router);
// a replay has no window.
void handleWindowEvent(const eng::InputEvent& e, eng::Application& app, eng::sdl::Window* window,
                       bool& background) {
    eng::Director* director = eng::Director::getInstance();
    using T = eng::InputEvent::Type;
    switch (e.type) {
    case T::ToggleFullscreen:
        if (window != nullptr) {
            window->toggleFullscreen();
        }
        break;
    case T::EnterBackground:
        if (!background) {
            background = true;
            eng::InputRouter::cancelAllTouches();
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
    default:
        break; // a resize: the projection follows the target size every frame
    }
}

// The life-cycle input of one poll, as a recording keeps it (touches and keys are recorded
// by the input router's observer as they are routed).
void recordPoll(const std::vector<eng::InputEvent>& events, int frame, ReplaySession& session) {
    using T = eng::InputEvent::Type;
    for (const eng::InputEvent& e : events) {
        if (e.type == T::EnterBackground || e.type == T::EnterForeground || e.type == T::Quit) {
            session.record({frame, e.type, e.id, {}});
        }
    }
}

/// Records what the input router takes while it lives, on the frame `frame` counts.
class RouterRecording {
public:
    RouterRecording(ReplaySession& session, const int& frame) {
        if (session.recording()) {
            eng::InputRouter::setObserver(
                [&session, &frame](eng::InputEvent::Type type, int id, const eng::Vec2& p) {
                    session.record({frame, type, id, p});
                });
        }
    }
    ~RouterRecording() { eng::InputRouter::setObserver({}); }
    RouterRecording(const RouterRecording&) = delete;
    RouterRecording& operator=(const RouterRecording&) = delete;
};

int runWindowed(eng::Application& app, const DesktopOptions& o, const RunnerHooks& hooks,
                ReplaySession& session, RendererKind renderer) {
    auto window = openWindow(renderer, o.width, o.height, o.fullscreen);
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
        hooks.afterLaunch(o);
    }
    std::vector<eng::InputEvent> events;
    bool background = false;
    int frames = 0;
    RouterRecording recording(session, frames);
    while (!director->hasEnded() && !stopRequested()) {
        double start = eng::sdl::nowSeconds();
        events.clear();
        window->pollEvents(events);
        recordPoll(events, frames, session);
        eng::InputRouter::route(events, [&](const eng::InputEvent& e) {
            handleWindowEvent(e, app, window.get(), background);
        });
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

// Routes the replay's events of each frame before it, as the window's poll was; answers the
// frames run.
int runReplayFrames(eng::Application& app, ReplaySession& session, int total) {
    eng::Director* director = eng::Director::getInstance();
    bool background = false;
    int frame = 0;
    RouterRecording recording(session, frame);
    std::vector<eng::InputEvent> events;
    while (frame < total && !director->hasEnded() && !stopRequested()) {
        events.clear();
        while (const RecordedEvent* e = session.nextEventAt(frame)) {
            const eng::Vec2 pixel = director->convertToUI(e->at);
            events.push_back({e->type, e->id, pixel.x, pixel.y});
        }
        recordPoll(events, frame, session);
        eng::InputRouter::route(events, [&](const eng::InputEvent& e) {
            handleWindowEvent(e, app, nullptr, background);
        });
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
                ReplaySession& session, RendererKind renderer) {
    eng::Director* director = eng::Director::getInstance();
    int w = o.sizeGiven ? o.width : 800, h = o.sizeGiven ? o.height : 480;
    auto device = createOffscreen(renderer, w, h);
    if (!device) {
        return 1;
    }
    director->setRenderDevice(std::move(device));
    // Nobody watches a headless run: only the frames read (the screenshot) are drawn.
    director->getRenderer()->setDrawOnRequest(!o.drawAll);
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
        hooks.afterLaunch(o);
    }
    int frames = 0;
    if (session.replaying()) {
        frames = runReplayFrames(app, session, session.replayFrames(o.frames));
    } else {
        for (; frames < o.frames && !director->hasEnded() && !stopRequested(); ++frames) {
            director->mainLoop();
        }
    }
    int status = 0;
    if ((session.replaying() || session.recording()) && !session.finish(frames)) {
        status = 1;
    }
    if (!o.screenshot.empty()) {
        // The last frame, drawn now if it was skipped; the offscreen surface keeps it.
        eng::Image frame;
        if (!director->readFrame(frame) || !saveScreenshot(frame, o.screenshot)) {
            status = 1;
        }
    }
    tearDown();
    return status;
}

} // namespace

int runDesktop(eng::Application& app, const DesktopOptions& given, const RunnerHooks& hooks) {
    DesktopOptions o = given;
    // Before SDL, which then leaves the signals to us; and before a replay's temporary folder
    // is made, which the stop signals end with (the normal way out removes it).
    installStopSignals();
    ReplaySession session;
    std::string error;
    if (!session.prepare(o, error)) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        return 2;
    }
    if (!eng::sdl::initPlatform(!o.headless)) {
        return 1;
    }
    std::optional<RendererKind> renderer =
        chooseRenderer(o.renderer, o.headless, eng::sdl::probeGpu, error);
    if (!renderer) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        eng::sdl::quitPlatform();
        return 1;
    }
    if (!setUpFiles(o)) {
        eng::sdl::quitPlatform();
        return 1;
    }
    if (!session.startRecording(o, eng::FileUtils::getInstance()->getWritablePath(), error)) {
        std::fprintf(stderr, "bulwark: %s\n", error.c_str());
        eng::sdl::quitPlatform();
        return 1;
    }
    int status = o.headless ? runHeadless(app, o, hooks, session, *renderer)
                            : runWindowed(app, o, hooks, session, *renderer);
    eng::sdl::quitPlatform();
    return status;
}
