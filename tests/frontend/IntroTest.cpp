// The opening animation and the title picture, headless with the real content.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Singleton.h"
#include "engine/AudioEngine.h"
#include "engine/AudioRecorder.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "frontend/CGLayer.h"
#include "frontend/KaiChangDongHuaLayer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

template <class T> T* shown() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UserDefault::destroyInstance();
        auto recorder = std::make_unique<eng::AudioRecorder>();
        recorder->setRequireFiles(false);
        eng::AudioEngine::setInstance(std::move(recorder));
    }
    void TearDown() override { eng::UserDefault::destroyInstance(); }

    /// "DONGHUA_SAVE" as a new process would read it (only flushed values count).
    int donghuaSave() {
        eng::UserDefault::destroyInstance();
        return eng::UserDefault::getInstance()->getInteger("DONGHUA_SAVE", 0);
    }

    // Frames until the opening animation reaches `step`, or -1 within `limit`.
    int framesUntilStep(int step, int limit) {
        const int start = headless_.frames();
        const bool reached = headless_.runUntil(
            [step] {
                auto* intro = shown<KaiChangDongHuaLayer>();
                return intro != nullptr && intro->step() >= step;
            },
            limit);
        return reached ? headless_.frames() - start : -1;
    }

    Headless headless_;
};

TEST_F(IntroTest, ScriptRunsOnItsTimingsIntoTheTitleAndIsRemembered) {
    headless_.run(KaiChangDongHuaLayer::scene());
    ASSERT_NE(shown<KaiChangDongHuaLayer>(), nullptr);
    // Step 1 at 1.68 s, step 14 at about 26.8 s (frames counted from the scene's first).
    const int toStep1 = framesUntilStep(1, 200);
    EXPECT_NEAR(toStep1, 101, 2);
    const int toStep14 = framesUntilStep(14, 2000);
    EXPECT_NEAR(toStep1 + toStep14, 1606, 3);
    EXPECT_EQ(donghuaSave(), 1);
    EXPECT_EQ(shown<KaiChangDongHuaLayer>()->caption(),
              "The world is on the brink of destruction. Come on and fight for the world.");

    // The title picture follows 2 s later.
    headless_.step(115);
    EXPECT_NE(shown<KaiChangDongHuaLayer>(), nullptr);
    headless_.step(10);
    EXPECT_NE(shown<CGLayer>(), nullptr);
    EXPECT_EQ(Singleton<Global>::instance()->cgLayer, shown<CGLayer>());
}

// Before the script moves anything: the enemy mecha transparent, the mecha at scale 0, the
// hero and the heroine mirrored and hidden off the screen.
TEST_F(IntroTest, PicturesStartInPlaceAndUnseen) {
    headless_.run(KaiChangDongHuaLayer::scene());
    auto* intro = shown<KaiChangDongHuaLayer>();
    ASSERT_NE(intro, nullptr);
    const auto picture = [intro](const char* frame) -> eng::Sprite* {
        const eng::SpriteFrame f = eng::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
        for (eng::Node* child : intro->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            if (sprite != nullptr && sprite->isFrameDisplayed(f)) {
                return sprite;
            }
        }
        return nullptr;
    };
    eng::Sprite* enemy = picture("jijiaboss.png");
    eng::Sprite* mecha = picture("jijia.png");
    eng::Sprite* hero = picture("nanzhu.png");
    eng::Sprite* heroine = picture("anjier.png");
    ASSERT_TRUE(enemy && mecha && hero && heroine);
    EXPECT_EQ(enemy->getPosition(), eng::Vec2(400, 400));
    EXPECT_EQ(enemy->getOpacity(), 0);
    EXPECT_EQ(mecha->getPosition(), eng::Vec2(400, 210));
    EXPECT_EQ(mecha->getScale(), 0);
    EXPECT_EQ(hero->getPosition(), eng::Vec2(-158, 240));
    EXPECT_EQ(heroine->getPosition(), eng::Vec2(1037, 240));
    for (eng::Sprite* speaker : {hero, heroine}) {
        EXPECT_TRUE(speaker->isFlipX());
        EXPECT_FALSE(speaker->isVisible());
    }
}

TEST_F(IntroTest, BackGoesToTheTitleAtOnceAndKeepsTheIntroForNextTime) {
    headless_.run(KaiChangDongHuaLayer::scene());
    headless_.step(30);
    headless_.tap(700, 455); // the back button, top right
    headless_.step(1);
    EXPECT_NE(shown<CGLayer>(), nullptr);
    EXPECT_EQ(donghuaSave(), 0);
}

TEST_F(IntroTest, EachTapRunsTheNextStepOnceAndTheScriptEndsOnce) {
    headless_.run(KaiChangDongHuaLayer::scene());
    auto* intro = shown<KaiChangDongHuaLayer>();
    ASSERT_NE(intro, nullptr);
    // Tap, and the caption that the step shows (steps 3 and 7 … 14 keep theirs).
    const struct {
        int step;
        const char* caption;
    } taps[] = {
        {1, "After years of research, Mi develops advanced mecha technology beyond that times "
            "which makes their individual war power invincible."},
        {2, "Black: Ha ha ! The world would be mine if I get Mecha Ares!"},
        {3, "Black: Ha ha ! The world would be mine if I get Mecha Ares!"},
        {4, "Soul: Damn. Too late?"},
        {5, "Angel: Let me join the doomsday party!"},
        {6, "The world is on the brink of destruction. Come on and fight for the world."},
    };
    eng::AudioRecorder::shared()->clearCalls();
    for (const auto& t : taps) {
        headless_.tap(400, 300);
        // Step 6 starts a chain whose first advance is immediate; count only up to 6 here.
        EXPECT_GE(intro->step(), t.step);
        EXPECT_EQ(intro->caption(), t.caption) << "after the tap for step " << t.step;
    }
    for (int i = 0; i < 12; ++i) {
        headless_.tap(400, 300);
    }
    EXPECT_GE(intro->step(), 14);
    EXPECT_EQ(donghuaSave(), 1);
    // The two entrances of steps 4 and 5, then the battle noise of steps 7 … 13, in order, once.
    std::vector<std::string> effects;
    for (const eng::AudioCall& call : eng::AudioRecorder::shared()->calls()) {
        if (call.op == eng::AudioCall::Op::PlayEffect) {
            effects.push_back(call.file);
        }
    }
    const std::vector<std::string> gunfire = {
        "shangdan_0.mp3", "shangdan_0.mp3", "npcfire1.mp3", "npcfire2.mp3", "dead_0.mp3",
        "npcfire3.mp3",   "dead_3.mp3",     "npcfire4.mp3", "dead_5.mp3",   "npcfire0.mp3",
        "baozha_0.mp3",   "npcfire5.mp3",   "baozha_0.mp3", "npcfire8.mp3"};
    EXPECT_EQ(effects, gunfire);
    // Late call-backs and more taps change nothing; the title comes once, 2 s after step 14.
    ASSERT_TRUE(headless_.runUntil([] { return shown<CGLayer>() != nullptr; }, 130));
    CGLayer* title = shown<CGLayer>();
    headless_.step(60);
    EXPECT_EQ(shown<CGLayer>(), title);
}

TEST_F(IntroTest, TitlePictureLeadsToTheMainMenuAfterAboutFourSeconds) {
    headless_.run(CGLayer::scene());
    ASSERT_NE(shown<CGLayer>(), nullptr);
    headless_.step(230);
    EXPECT_NE(shown<CGLayer>(), nullptr);
    headless_.step(20);
    EXPECT_EQ(shown<CGLayer>(), nullptr);
    EXPECT_EQ(Singleton<Global>::instance()->cgLayer, nullptr);
    EXPECT_EQ(music_on_off, 1);
}

} // namespace
