/*
 * Connects the engine to the game at start-up and follows the app into and out of the background.
 * Launching sets up the director, installs the two io hooks, loads the stored state and only then
 * builds and runs one scene. Going to the background stops frames and music and may leave a pause
 * screen on the battle; coming back restarts the frames and music but does not touch that screen.
 */
#include "app/AppDelegate.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "io/GE_Path.h"
#include "io/GE_Time.h"
#include "sound/GameSound.h"

#include <string>

namespace {

uint32_t engineTime() {
    return eng::Clock::wallMillis();
}

// A null name gives an empty path and never reaches FileUtils.
std::string enginePath(const char* name) {
    return name != nullptr ? eng::FileUtils::getInstance()->fullPathForFilename(name)
                           : std::string();
}

} // namespace

// Takes both hooks back, so the io library stops calling into the engine once the delegate is
// gone.
AppDelegate::~AppDelegate() {
    GE_SetTimeSource(nullptr);
    GE_SetResourcePathResolver(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(800, 480);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // The stream library reads time and packaged paths through these.
    GE_SetTimeSource(&engineTime);
    GE_SetResourcePathResolver(&enginePath);

    // Must run before a scene is created, so that the scene finds the loaded globals and not their
    // initial values.
    GameOpenInit();

    eng::Scene* first = nullptr;
    if (eng::UserDefault::getInstance()->getInteger("DONGHUA_SAVE", 0) != 0) {
        first = createTitlePictureScene();
        GameSound::MusicPlay(0, true);
    } else {
        first = createOpeningAnimationScene(); // it starts its own music
    }
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseMusic();
    // 20 is the id of the battle screen; with another id, such as 40 for pause, no pause screen is
    // added.
    if (CanvasIndex == 20) {
        eng::Scene* battle = Singleton<Global>::instance()->gameScene;
        if (battle != nullptr) {
            if (eng::Layer* pause = createPauseScreen()) {
                battle->addChild(pause);
            }
        }
    }
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeMusic();
}

void exitApp() {
    eng::Director::getInstance()->end();
}
