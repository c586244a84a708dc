// Start-up, the first scene, the background and foreground callbacks and the battle freeze,
// on the headless engine.

#include "app/AppDelegate.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/HostBridge.h"
#include "app/PlaceholderScreen.h"
#include "app/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/AudioRecorder.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "io/GE_Path.h"
#include "io/GE_Time.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using bulwark::test::Headless;
using Op = eng::AudioCall::Op;

/// The screen the running scene holds: a placeholder's name, or the class name of the
/// first child that is a layer; "" when none.
std::string runningScreen() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return "";
    }
    // The placeholder test comes first, so a placeholder that is also a layer still answers with
    // its screen name and not its class name.
    for (eng::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<PlaceholderScreen*>(child)) {
            return screen->screenName();
        }
        if (dynamic_cast<eng::Layer*>(child) != nullptr) {
            int status = 0;
            // Given a null buffer, __cxa_demangle allocates the name with malloc, so the caller
            // has to free it. On failure it returns null, and the mangled name used instead still
            // contains the class name, so the substring checks in the tests work either way.
            char* name = abi::__cxa_demangle(typeid(*child).name(), nullptr, nullptr, &status);
            std::string result = status == 0 && name != nullptr ? name : typeid(*child).name();
            std::free(name);
            return result;
        }
    }
    return "";
}

int musicStarts() {
    int n = 0;
    for (const auto& call : eng::AudioRecorder::shared()->calls()) {
        n += call.op == Op::PlayMusic ? 1 : 0;
    }
    return n;
}

/// A recorder that plays any name, so that music counts as playing without content.
void useRecorder() {
    auto recorder = std::make_unique<eng::AudioRecorder>();
    recorder->setRequireFiles(false);
    eng::AudioEngine::setInstance(std::move(recorder));
}

/// The headless engine with a fresh data folder, and the app not yet launched.
class StartupTest : public ::testing::Test {
protected:
    // The members are built before SetUp runs, so headless_ already exists when the settings are
    // dropped.
    void SetUp() override {
        eng::UserDefault::destroyInstance(); // reload from this test's data folder
        useRecorder();
        // These globals outlive a test, and some tests below change CanvasIndex, so each test sets
        // them afresh.
        music_on_off = 1;
        CanvasIndex = 0;
    }
    // The Global singleton outlives the test, so its scene and layer slots are emptied while
    // headless_ and app_ still exist; the next test then starts with empty slots.
    void TearDown() override {
        Global* global = Singleton<Global>::instance();
        global->gameScene = nullptr;
        global->gameLayer = nullptr;
        eng::UserDefault::destroyInstance();
    }

    // Declared before app_, so the engine is built before the delegate and destroyed after it.
    Headless headless_;
    AppDelegate app_;
};

TEST_F(StartupTest, FirstStartShowsTheOpeningAnimationWithoutMenuMusic) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_EQ(musicStarts(), 1); // the opening animation's own, started when it was made
    // Counting the music starts on both sides of this frame tells a start made during launch from
    // one made by the first frame.
    headless_.step();
    EXPECT_NE(runningScreen().find("KaiChangDongHuaLayer"), std::string::npos) << runningScreen();
    EXPECT_EQ(musicStarts(), 1); // the start-up callback starts none of its own

    eng::Director* director = eng::Director::getInstance();
    EXPECT_EQ(director->getWinSize().width, 800);
    EXPECT_EQ(director->getWinSize().height, 480);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);

    // The first run's defaults are on disk in the data folder.
    ASSERT_TRUE(eng::UserDefault::getInstance()->waitForWriter());
    // The file is read directly and not through UserDefault, so values that exist only in memory
    // would not pass.
    std::ifstream file(headless_.dataDir() + eng::UserDefault::kFileName);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("box2d"), std::string::npos) << text;
    EXPECT_NE(text.find("g_GameMoney"), std::string::npos) << text;
}

TEST_F(StartupTest, OpeningAnimationSeenStartsWithTheTitlePictureAndMenuMusic) {
    // Stored before the launch, which picks the first screen by it: without the key the opening
    // animation comes up, as in the test above.
    eng::UserDefault::getInstance()->setInteger("DONGHUA_SAVE", 1);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    EXPECT_NE(runningScreen().find("CGLayer"), std::string::npos) << runningScreen();
    EXPECT_EQ(musicStarts(), 1);
    EXPECT_EQ(eng::AudioRecorder::shared()->currentMusic(), "sound/gamebg.mp3");
}

TEST_F(StartupTest, StartUpInstallsTheIoHooks) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step(3);
    // Exact equality in 32 bits shows that the time hook reads the engine's clock and not one of
    // its own.
    EXPECT_EQ(static_cast<uint32_t>(GE_GetTime()), eng::Clock::wallMillis());

    namespace fs = std::filesystem;
    const fs::path dir = fs::path(headless_.dataDir()) / "packaged";
    fs::create_directories(dir);
    // The stream is a temporary, so it is closed at the end of this statement and the file is on
    // disk before the lookups below.
    std::ofstream(dir / "npc1.sprite") << "x";
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    EXPECT_EQ(GE_ResolveResourcePath("npc1.sprite"),
              eng::FileUtils::getInstance()->fullPathForFilename("npc1.sprite"));
    // The comparison above would also hold if both lookups failed with an empty path; this rules
    // that out.
    EXPECT_NE(GE_ResolveResourcePath("npc1.sprite"), "");
    EXPECT_EQ(GE_ResolveResourcePath("npc999.sprite"), "");
}

TEST_F(StartupTest, BackgroundDuringABattleAddsOnePauseScreen) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    eng::Scene* battle = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(battle, nullptr);
    // The first screen's scene stands in for a battle: the pause screen is expected as a child of
    // the scene in this slot.
    Singleton<Global>::instance()->gameScene = battle;
    const std::size_t before = battle->getChildrenCount();

    // At index 20 going to the background adds the pause layer and moves the index to 40; at index
    // 10, tested further down, no layer is added.
    CanvasIndex = 20;
    app_.applicationDidEnterBackground();
    ASSERT_EQ(battle->getChildrenCount(), before + 1);
    auto* pause = dynamic_cast<eng::Layer*>(battle->getChildren().back());
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(Singleton<Global>::instance()->pauseLayer, pause);
    EXPECT_EQ(CanvasIndex, 40);
    app_.applicationWillEnterForeground();

    // Set again so that this case does not depend on what the foreground callback left in the
    // index.
    CanvasIndex = 40; // the pause screen is up: no second one
    app_.applicationDidEnterBackground();
    app_.applicationWillEnterForeground();
    EXPECT_EQ(battle->getChildrenCount(), before + 1);
}

TEST_F(StartupTest, BackgroundOnAFrontEndScreenOnlyPausesTheMusic) {
    eng::UserDefault::getInstance()->setInteger("DONGHUA_SAVE", 1);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    // The slot is filled here too, so the missing pause screen is due to the index and not to an
    // empty slot.
    Singleton<Global>::instance()->gameScene = scene;
    const std::size_t before = scene->getChildrenCount();
    eng::AudioRecorder* audio = eng::AudioRecorder::shared();
    audio->setMusicVolume(0.75f);
    // Clears the calls made by the launch and the volume change, so the exact counts below cover
    // only the two callbacks.
    audio->clearCalls();

    CanvasIndex = 10;
    app_.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_EQ(scene->getChildrenCount(), before);
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls().back().op, Op::PauseMusic);

    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_TRUE(audio->isMusicPlaying());
    // Two calls in total, a pause and a resume, mean that the track was not started again from its
    // beginning.
    ASSERT_EQ(audio->calls().size(), 2u);
    EXPECT_EQ(audio->calls().back().op, Op::ResumeMusic);
    // Paused, not silenced: the volume and the track are those from before.
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.75f);
    EXPECT_EQ(audio->currentMusic(), "sound/gamebg.mp3");
}

/// A layer that counts its per-frame updates.
class CountingLayer : public eng::Layer {
public:
    static CountingLayer* create() {
        auto* layer = new CountingLayer();
        layer->init();
        // The first reference goes to the autorelease pool, so the layer lives on only if a parent
        // retains it before the pool is emptied.
        layer->autorelease();
        return layer;
    }
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(StartupTest, PauseGameLayerFreezesTheBattleLayerInTheSlot) {
    pauseGameLayer(); // empty slot: nothing happens
    resumeGameLayer();

    eng::Scene* scene = eng::Scene::create();
    CountingLayer* layer = CountingLayer::create();
    scene->addChild(layer);
    // Without this the layer gets no per-frame update and the counter stays at 0.
    layer->scheduleUpdate();
    headless_.run(scene);
    Singleton<Global>::instance()->gameLayer = layer;
    headless_.step(2);
    const int running = layer->updates;
    // Proves that updates were arriving; otherwise the unchanged count after the pause would prove
    // nothing.
    EXPECT_GT(running, 0);

    pauseGameLayer();
    headless_.step(5);
    EXPECT_EQ(layer->updates, running);
    resumeGameLayer();
    headless_.step(2);
    EXPECT_GT(layer->updates, running);
}

/// A host that records the quit requests.
class RecordingHost : public HostBridge {
public:
    int isMusicOn() override { return 1; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int) override {}
    void QuitGame(int code) override { quits.push_back(code); }
    void MoreGames() override {}
    std::vector<int> quits;
};

TEST_F(StartupTest, BackKeyOnTheFirstScreenAsksTheHostToQuit) {
    RecordingHost host;
    setHostBridge(&host);
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    headless_.key(bulwark::test::Key::Back);
    // The bridge was given the address of a local object, so it is removed before that object goes
    // out of scope.
    setHostBridge(nullptr);
    // Comparing the entire list checks the code and also that the key press made exactly one
    // request.
    EXPECT_EQ(host.quits, std::vector<int>{0});
    EXPECT_FALSE(eng::Director::getInstance()->hasEnded()); // the game itself goes on
}

// Each bridge call reaches the installed host with its arguments; without a host it does
// nothing, and the music query answers 0.
TEST(HostBridgeTest, CallsReachTheHostAndNothingHappensWithoutOne) {
    struct Host : HostBridge {
        int isMusicOn() override { return 1; }
        void showTipDialog(const char* title, const char* text) override {
            // The separator makes swapped or merged arguments show up: the expected entry is
            // "Title|Text".
            tips.emplace_back(std::string(title) + "|" + text);
        }
        void setSMS(int code) override { sms.push_back(code); }
        void QuitGame(int code) override { quits.push_back(code); }
        void MoreGames() override { ++moreGames; }
        std::vector<std::string> tips;
        std::vector<int> sms, quits;
        int moreGames = 0;
    } host;
    const auto callAll = [] {
        showTipDialog("Title", "Text");
        setSMS(205);
        QuitGame(0);
        MoreGames();
        return isMusicOnJNI();
    };
    // This round needs the bridge to be empty, so a test that installs a host has to remove it
    // again.
    EXPECT_EQ(callAll(), 0);
    setHostBridge(&host);
    EXPECT_EQ(callAll(), 1);
    setHostBridge(nullptr);
    // The calls were made twice, but each record holds a single entry: only the round with the
    // host installed was delivered.
    EXPECT_EQ(host.tips, std::vector<std::string>{"Title|Text"});
    EXPECT_EQ(host.sms, std::vector<int>{205});
    EXPECT_EQ(host.quits, std::vector<int>{0});
    EXPECT_EQ(host.moreGames, 1);
}

TEST_F(StartupTest, ExitAppEndsTheLoop) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    exitApp();
    // A further frame runs before the check, so the test also holds when the request takes effect
    // only inside the loop.
    headless_.step();
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
}

// A phone host asks to exit on its own thread while the main thread runs frames.
TEST_F(StartupTest, ExitAppFromTheHostThreadEndsTheRunningLoop) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    headless_.step();
    // Holds the host thread back until the loop has evaluated its condition once, so the exit
    // request arrives while frames are running and not before.
    std::atomic<bool> looping{false};
    std::thread host([&looping] {
        while (!looping.load()) {
            std::this_thread::yield();
        }
        exitApp();
    });
    // The deadline only bounds a failing run; a passing one ends within a few frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition also becomes true at the deadline, so this result alone does not prove an
    // exit; the hasEnded check after the join does. The frame limit is set to the largest int so
    // that the deadline is the effective bound.
    const bool ended = headless_.runUntil(
        [&] {
            looping = true;
            return eng::Director::getInstance()->hasEnded() ||
                   std::chrono::steady_clock::now() > deadline;
        },
        std::numeric_limits<int>::max());
    // The thread uses looping by reference, and destroying a std::thread that is still joinable
    // terminates the process, so nothing between its start and this join may leave the test early.
    host.join();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
}

} // namespace
