/*
 * Starts the game on process-wide engine singletons, steps it and takes it down again. The
 * constructor sets up renderer, clock, settings, paths, audio and host bridge before it launches
 * the app; the destructor undoes this so that another host can start in the same process. Between
 * the two, step() drives the director while the game's calls come back through the bridge and are
 * recorded.
 */
#include "tools/bot/BotHost.h"

#include "app/AppDelegate.h"
#include "app/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bot {

namespace {
// Set while a host owns the shared engine singletons, which two hosts would overwrite for each
// other.
bool g_hostAlive = false;

// An empty folder stays empty rather than becoming "/", because the constructor tests for empty to
// choose its defaults.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}
} // namespace

std::string BotHost::defaultContentDir() {
    const char* build = std::getenv("BULWARK_BUILD_DIR");
    return withSlash(build ? build : BULWARK_BOT_BUILD_DIR) + "content/";
}

BotHost::BotHost(HostOptions options) {
    if (g_hostAlive) {
        throw std::logic_error("only one game host may run at a time");
    }
    if (!eng::sdl::initPlatform(false)) {
        throw std::runtime_error("SDL did not start");
    }
    g_hostAlive = true;
    dataDir_ = withSlash(options.dataDir);
    if (dataDir_.empty()) {
        char pattern[] = "/tmp/bulwark-bot-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
        if (!mkdtemp(pattern)) {
            // A constructor that throws gets no destructor call, so the flag is cleared here.
            g_hostAlive = false;
            throw std::runtime_error("cannot make a temporary data folder");
        }
        dataDir_ = withSlash(pattern);
        ownsDataDir_ = true;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
    }
    std::string content =
        options.contentDir.empty() ? defaultContentDir() : withSlash(options.contentDir);

    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->setRenderDevice(std::make_unique<eng::soft::SoftRenderDevice>(800, 480));
    // The bot reads the scene, not the pixels: only the frames saved as pictures are drawn.
    director->getRenderer()->setDrawOnRequest(!options.drawAll);
    eng::Clock::useSimulated();
    // Dropped before the writable path changes, so that settings held for an earlier folder are
    // not carried into this run.
    eng::UserDefault::destroyInstance();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(dataDir_);
    files->setSearchPaths({content});
    eng::AudioEngine::start(eng::AudioBackendKind::Recording, true);
    // The bridge must be in place before the launch, so that host calls made during start-up are
    // recorded too.
    setHostBridge(this);
    app_ = std::make_unique<AppDelegate>();
    if (!app_->applicationDidFinishLaunching()) {
        throw std::runtime_error("the game did not start");
    }
}

BotHost::~BotHost() {
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    // Has to come before the writable path is cleared and the folder removed below.
    eng::UserDefault::destroyInstance(); // flushed settings become durable
    eng::AudioEngine::destroyInstance();
    director->setRenderDevice(nullptr);
    eng::AutoreleasePool::instance().drain();
    app_.reset();
    setHostBridge(nullptr);
    eng::Clock::useReal();
    eng::FileUtils::getInstance()->setSearchPaths({});
    eng::FileUtils::getInstance()->setWritablePath("");
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    g_hostAlive = false;
}

void BotHost::step(int n) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < n && !ended(); ++i) {
        director->mainLoop();
        ++frames_;
        // Checked after mainLoop() returns, so the director is not ended from inside the game's
        // own call. quitAsked_ stays set: turning quitEndsGame_ on later lets an earlier request
        // end the game at the next step.
        if (quitAsked_ && quitEndsGame_) {
            director->end();
        }
    }
}

bool BotHost::ended() const {
    return eng::Director::getInstance()->hasEnded();
}

void BotHost::QuitGame(int code) {
    quitRequests_.push_back(code);
    quitAsked_ = true;
}

// Nothing is written when the frame cannot be read.
bool BotHost::savePng(const std::string& path) const {
    eng::Image img;
    return eng::Director::getInstance()->readFrame(img) && img.savePng(path);
}

} // namespace bot
