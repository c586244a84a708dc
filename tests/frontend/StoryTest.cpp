// The story dialogue, headless with the real content and story file.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/JuQingLayer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bulwark::test::Headless;

std::string lineFromFile(int line) {
    const eng::ValueMap lines = eng::PropertyList::readDictionary("chengjiulingqu/Key_font.xml");
    auto it = lines.find("player" + std::to_string(line + 1));
    return it == lines.end() ? std::string() : it->second.asString();
}

/// A stand-in battle layer: counts its frames and the touches that reach it.
class FakeBattle : public eng::Layer {
public:
    static FakeBattle* create() {
        auto* layer = new FakeBattle();
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool init() override {
        Layer::init();
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        scheduleUpdate();
        return true;
    }
    // Returning true claims the touch. The count stays at zero as long as the dialogue above
    // swallows what is tapped.
    bool touchBegan(eng::Touch*) override {
        ++touches;
        return true;
    }
    // Runs only while the layer's scheduler is not paused, so a count that stands still over
    // several frames means a frozen battle.
    void update(float) override { ++updates; }
    int touches = 0;
    int updates = 0;
};

/// The caption label of a dialogue.
eng::LabelTTF* caption(JuQingLayer* story) {
    // The first label in child order is taken, so a label added to the dialogue ahead of the
    // caption would be found in its place.
    for (eng::Node* child : story->getChildren()) {
        if (auto* label = dynamic_cast<eng::LabelTTF*>(child)) {
            return label;
        }
    }
    return nullptr;
}

class StoryTest : public ::testing::Test {
protected:
    // The bridge, the battle pointers, the episode number and the settings store all outlive a
    // test. They are put back here so that the next test does not start with a host object or a
    // battle that is already gone.
    void TearDown() override {
        setHostBridge(nullptr);
        Global* global = Singleton<Global>::instance();
        global->gameScene = nullptr;
        global->gameLayer = nullptr;
        JuQing_type = 1;
        eng::UserDefault::destroyInstance();
    }

    // Shows episode `type` over an empty scene.
    JuQingLayer* show(int type) {
        // create() takes no argument, so the episode reaches the dialogue through this global,
        // which has to be set first.
        JuQing_type = type;
        eng::Scene* scene = eng::Scene::create();
        JuQingLayer* story = JuQingLayer::create();
        // An ASSERT would not compile here: it returns without a value, and this method returns a
        // pointer.
        EXPECT_NE(story, nullptr);
        scene->addChild(story);
        headless_.run(scene);
        return story;
    }

    Headless headless_;
};

TEST_F(StoryTest, FirstEpisodeShowsItsLinesTapByTapAndStartsTheBattle) {
    JuQing_type = 1;
    headless_.run(createStoryScene());
    eng::Scene* storyScene = eng::Director::getInstance()->getRunningScene();
    // The dialogue is expected as the topmost child of its scene. Any other type there makes the
    // cast null and ends the test at the check below.
    auto* story = dynamic_cast<JuQingLayer*>(storyScene->getChildren().back());
    ASSERT_NE(story, nullptr);
    eng::Sprite* hero = story->portrait(JuQingLayer::Hero);
    eng::Sprite* girl = story->portrait(JuQingLayer::Girl);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(girl, nullptr);

    headless_.step(30);
    EXPECT_EQ(story->lineIndex(), 0);
    EXPECT_EQ(story->lineText(), lineFromFile(0));
    EXPECT_EQ(hero->getPosition(), eng::Vec2(958, 200)); // nobody speaks line 0
    EXPECT_EQ(girl->getPosition(), eng::Vec2(-237, 236));

    headless_.tap(100, 400);
    EXPECT_EQ(story->lineIndex(), 1);
    EXPECT_EQ(story->lineText(), lineFromFile(1));
    headless_.step(10); // 0.16 s to the speaking spot, then bobbing
    // Both start far outside the possible range, so the first sample replaces them. The height is
    // sampled once a frame and can miss the exact turning points, hence the tolerance of 0.5
    // below, while x must hold on every frame.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 40; ++i) {
        headless_.step();
        EXPECT_FLOAT_EQ(hero->getPositionX(), 722);
        low = std::min(low, hero->getPositionY());
        high = std::max(high, hero->getPositionY());
    }
    EXPECT_NEAR(low, 194, 0.5);
    EXPECT_NEAR(high, 200, 0.5);

    for (int line = 2; line <= 11; ++line) {
        headless_.tap(100, 400);
        EXPECT_EQ(story->lineText(), lineFromFile(line));
    }
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), storyScene);
    headless_.tap(100, 400); // the twelfth tap, on line 11, starts the battle
    // The new scene is looked for only after one more frame has run, not straight after the tap.
    headless_.step();
    eng::Scene* next = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(next, storyScene);
    for (eng::Node* child : next->getChildren()) {
        EXPECT_EQ(dynamic_cast<JuQingLayer*>(child), nullptr);
    }
}

TEST_F(StoryTest, ThirdEpisodeSlidesSpeakersOutAndIn) {
    JuQingLayer* story = show(3);
    eng::Sprite* angel = story->portrait(JuQingLayer::Angel);
    eng::Sprite* hero = story->portrait(JuQingLayer::Hero);
    ASSERT_NE(angel, nullptr);
    ASSERT_NE(hero, nullptr);
    // Only the speakers of the episode are shown.
    EXPECT_FALSE(story->portrait(JuQingLayer::Girl)->isVisible());
    EXPECT_FALSE(story->portrait(JuQingLayer::Thug)->isVisible());
    EXPECT_TRUE(story->portrait(JuQingLayer::BlackDragon)->isVisible());

    while (story->lineIndex() < 21) {
        headless_.tap(100, 400);
    }
    headless_.step(20);
    EXPECT_FLOAT_EQ(angel->getPositionX(), 108); // Angel speaks line 21

    headless_.tap(100, 400); // line 22: nobody speaks, Angel leaves
    headless_.step(20);
    EXPECT_EQ(story->lineIndex(), 22);
    EXPECT_EQ(angel->getPosition(), eng::Vec2(-108, 202));
    const eng::Vec2 heroBefore = hero->getPosition();
    headless_.step(20);
    EXPECT_EQ(hero->getPosition(), heroBefore); // nobody bobs

    headless_.tap(100, 400); // line 23: the hero comes in, nobody leaves
    headless_.step(10);
    EXPECT_FLOAT_EQ(hero->getPositionX(), 722);
    EXPECT_EQ(angel->getPosition(), eng::Vec2(-108, 202));
}

TEST_F(StoryTest, InBattleEpisodeSwallowsTouchesKeepsTheBattleFrozenAndResumesIt) {
    eng::Scene* battle = eng::Scene::create();
    FakeBattle* layer = FakeBattle::create();
    battle->addChild(layer);
    headless_.run(battle);
    Global* global = Singleton<Global>::instance();
    // The battle is registered before pauseGameLayer(), which takes no argument and so depends on
    // these globals to find it.
    global->gameScene = battle;
    global->gameLayer = layer;
    headless_.step(3);

    pauseGameLayer();
    JuQing_type = 2; // the boss of the third level appears; four lines, then resume
    battle->addChild(createStoryLayer());
    headless_.step();
    const int frozenAt = layer->updates;
    resumeGameLayer(); // something resumes the battle behind the dialogue's back …
    for (int i = 0; i < 3; ++i) {
        headless_.tap(400, 240);
    }
    headless_.step(5);
    // One update may slip through between the resume and the next freeze. Left running, the battle
    // would have gained at least five in the steps above.
    EXPECT_LE(layer->updates, frozenAt + 1); // … and the dialogue freezes it again next frame
    EXPECT_EQ(layer->touches, 0);

    headless_.tap(400, 240); // after the last line: the battle goes on, the dialogue is gone
    headless_.step(5);
    // At most one update had slipped through before, so passing this bound takes at least two new
    // ones after the dialogue closed.
    EXPECT_GT(layer->updates, frozenAt + 2);
    for (eng::Node* child : battle->getChildren()) {
        EXPECT_EQ(dynamic_cast<JuQingLayer*>(child), nullptr);
    }
    headless_.tap(400, 240);
    // Exactly one: this tap reaches the battle, and none of the four taps on the dialogue did.
    EXPECT_EQ(layer->touches, 1);
}

TEST_F(StoryTest, ClosingEpisodeShowsTheLevelCompleteScreenOverTheFrozenBattle) {
    eng::Scene* battle = eng::Scene::create();
    FakeBattle* layer = FakeBattle::create();
    battle->addChild(layer);
    headless_.run(battle);
    Singleton<Global>::instance()->gameScene = battle;
    Singleton<Global>::instance()->gameLayer = layer;
    pauseGameLayer();
    JuQing_type = 9; // four lines, then the level-complete screen
    battle->addChild(createStoryLayer());
    headless_.step();
    // Counted with the dialogue still up: the battle layer and the dialogue make two. One leaves
    // and one arrives, so the count is two again.
    const std::size_t before = battle->getChildrenCount();
    for (int i = 0; i < 4; ++i) {
        headless_.tap(400, 240);
    }
    headless_.step(2);
    EXPECT_EQ(battle->getChildrenCount(), before); // story gone, level complete added
    // The equal count would also hold if nothing had happened, so the topmost child must no longer
    // be the dialogue.
    EXPECT_EQ(dynamic_cast<JuQingLayer*>(battle->getChildren().back()), nullptr);
}

// Every in-battle episode line by line: who comes to the speaking spot, who leaves, and what
// the tap after the last line does. Episodes 19 … 27 stage the hero and the girl mirrored.
TEST_F(StoryTest, EveryEpisodeStagesItsSpeakersAndEndsAsListed) {
    enum End { Resume, LevelComplete };
    struct Episode {
        int first;
        const char* speakers; // one code a line: H, G, B (Black Dragon), A (Angel), U (thug)
        End end;
    };
    // Rows are found by position: row 0 is episode 2 and the last row is episode 27. A row added
    // or dropped in the middle shifts each episode after it, and the mirrored ones are picked by
    // episode number, not from the table.
    const Episode episodes[] = {
        {12, "BHBH", Resume},
        {16, "-AHBHA-HAH", LevelComplete},
        {26, "HGHGH", Resume},
        {31, "UHUH", Resume},
        {35, "UHUHUHU", LevelComplete},
        {42, "HUHUH", Resume},
        {47, "BHBH", Resume},
        {51, "BHBH", LevelComplete},
        {55, "HUH", Resume},
        {58, "AHA", Resume},
        {61, "AHAHAH", LevelComplete},
        {67, "HBHB", Resume},
        {71, "BHB", Resume},
        {74, "HBHB", LevelComplete},
        {78, "HBHB", Resume},
        {82, "BHB", Resume},
        {85, "BHBH", LevelComplete},
        {89, "-GUGU", Resume},
        {94, "GUG", Resume},
        {97, "GUGU", Resume},
        {101, "GH", Resume},
        {103, "HGHGH", Resume},
        {108, "GBGBGB", Resume},
        {114, "BGBG", Resume},
        {118, "BGB", Resume},
        {121, "BGBG", Resume},
    };
    struct Spots {
        JuQingLayer::Portrait portrait;
        float speaking, leaving; // x
    };
    // Mirroring swaps the sides of the hero and the girl only; the other three enter from the left
    // either way. '-' would fall into the default case and be taken for the thug, so callers test
    // for it first.
    const auto spots = [](char code, bool mirrored) {
        switch (code) {
        case 'H':
            return mirrored ? Spots{JuQingLayer::Hero, 72, -158}
                            : Spots{JuQingLayer::Hero, 722, 958};
        case 'G':
            return mirrored ? Spots{JuQingLayer::Girl, 563, 1037}
                            : Spots{JuQingLayer::Girl, 237, -237};
        case 'B':
            return Spots{JuQingLayer::BlackDragon, 198, -198};
        case 'A':
            return Spots{JuQingLayer::Angel, 108, -108};
        default:
            return Spots{JuQingLayer::Thug, 147, -147};
        }
    };
    Global* global = Singleton<Global>::instance();
    for (int type = 2; type <= 27; ++type) {
        const Episode& e = episodes[type - 2];
        const bool mirrored = type >= 19;
        SCOPED_TRACE(testing::Message() << "episode " << type);
        // Each episode gets a battle of its own, so a level-complete screen left by one cannot
        // disturb the child counts or the pause state of the next.
        eng::Scene* battle = eng::Scene::create();
        FakeBattle* layer = FakeBattle::create();
        battle->addChild(layer);
        headless_.run(battle);
        global->gameScene = battle;
        global->gameLayer = layer;
        pauseGameLayer();
        JuQing_type = type;
        JuQingLayer* story = JuQingLayer::create();
        ASSERT_NE(story, nullptr);
        battle->addChild(story);
        for (const auto p : {JuQingLayer::Hero, JuQingLayer::Girl, JuQingLayer::BlackDragon,
                             JuQingLayer::Angel, JuQingLayer::Thug}) {
            const bool turned = mirrored && (p == JuQingLayer::Hero || p == JuQingLayer::Girl);
            EXPECT_EQ(story->portrait(p)->isFlipX(), turned) << "portrait " << p;
        }
        const std::string speakers = e.speakers;
        for (std::size_t i = 0; i < speakers.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "line " << e.first + static_cast<int>(i));
            // The first line shows without a tap, so an episode of n lines takes n - 1 taps in
            // this loop, and the tap after it ends the episode.
            if (i > 0) {
                headless_.tap(400, 240);
            }
            headless_.step(12); // the moves of 0.16 s are over
            ASSERT_EQ(story->lineIndex(), e.first + static_cast<int>(i));
            EXPECT_EQ(caption(story)->getPosition(), eng::Vec2(400, 83)) << "the caption stays";
            if (speakers[i] != '-') {
                const Spots s = spots(speakers[i], mirrored);
                EXPECT_FLOAT_EQ(story->portrait(s.portrait)->getPositionX(), s.speaking);
            }
            if (i > 0 && speakers[i - 1] != '-' && speakers[i - 1] != speakers[i]) {
                const Spots p = spots(speakers[i - 1], mirrored);
                EXPECT_FLOAT_EQ(story->portrait(p.portrait)->getPositionX(), p.leaving);
            }
        }
        // Taken before the closing tap, so it still includes the dialogue: a resumed battle ends
        // with one child fewer, a completed level with the same number.
        const std::size_t children = battle->getChildrenCount();
        headless_.tap(400, 240);
        headless_.step(2);
        for (eng::Node* child : battle->getChildren()) {
            EXPECT_EQ(dynamic_cast<JuQingLayer*>(child), nullptr);
        }
        // The level-complete screen takes the dialogue's place over the battle, still frozen.
        EXPECT_EQ(battle->getChildrenCount(), e.end == LevelComplete ? children : children - 1);
        // The pause must outlast the dialogue when the level is complete, and must be lifted when
        // the battle resumes.
        EXPECT_EQ(layer->isSchedulerAndActionsPaused(), e.end == LevelComplete);
    }
}

TEST_F(StoryTest, BackKeyGoesToTheHostOnlyFromTheStoryScreenOfItsOwn) {
    struct QuitCounter : HostBridge {
        int quits = 0;
        int isMusicOn() override { return 1; }
        void showTipDialog(const char*, const char*) override {}
        void setSMS(int) override {}
        void QuitGame(int) override { ++quits; }
        void MoreGames() override {}
    } host;
    setHostBridge(&host);
    JuQing_type = 1; // before the very first battle, a scene of its own
    headless_.run(createStoryScene());
    headless_.key(bulwark::test::Key::Back);
    EXPECT_EQ(host.quits, 1);

    // The counter is still 1 from the first scene, so an unchanged value shows that episode 2
    // passed nothing on to the host.
    show(2); // over a battle, whose back key opens the pause screen instead
    headless_.key(bulwark::test::Key::Back);
    EXPECT_EQ(host.quits, 1);
}

TEST_F(StoryTest, LastEpisodeNeverAdvances) {
    JuQingLayer* story = show(28);
    for (int i = 0; i < 3; ++i) {
        headless_.tap(400, 240);
        EXPECT_EQ(story->lineIndex(), 125);
        EXPECT_EQ(story->lineText(), lineFromFile(125));
    }
    // The dialogue is still attached and its scene is still running, so the taps neither removed
    // it nor switched scenes.
    EXPECT_EQ(story->getParent(), eng::Director::getInstance()->getRunningScene());
}

TEST_F(StoryTest, EveryLineOfEveryEpisodeIsInTheFileAndFitsThePanel) {
    // The frames have to be in the cache before the panel sprite can be created by its frame name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "chengjiulingqu/ccmainlayer.plist");
    eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("juqingbg.png");
    ASSERT_NE(panel, nullptr);
    const eng::Size box = panel->getContentSize();
    const int last[28] = {11, 15, 25, 30, 34, 41, 46,  50,  54,  57,  60,  66,  70,  73,
                          77, 81, 84, 88, 93, 96, 100, 102, 107, 113, 117, 120, 124, 125};
    int first = 0;
    for (int episode = 1; episode <= 28; ++episode) {
        for (int line = first; line <= last[episode - 1]; ++line) {
            const std::string text = lineFromFile(line);
            EXPECT_FALSE(text.empty()) << "line " << line;
            // The text wraps at a width of 384, so a longer line gives a taller label, and that
            // height is what must not exceed the panel's.
            eng::LabelTTF* label = eng::LabelTTF::create(text, "Arial", 24, eng::Size(384, 0.1f),
                                                         eng::TextHAlignment::Left);
            ASSERT_NE(label, nullptr);
            EXPECT_LE(label->getContentSize().height, box.height)
                << "line " << line << ": " << text;
        }
        first = last[episode - 1] + 1;
    }
}

} // namespace
