// The frame-animation and particle helpers, on the headless engine.

#include "app/Helpers.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using bulwark::test::Headless;

// Runs the frame-animation and particle helpers on a headless scene and checks what they leave on
// the nodes. The fixture starts an empty scene and puts the data folder of Headless on the search
// path, so that a test can write its own files there and load them by bare name. Time passes by
// stepping frames, which makes picture changes and self-removal observable. Two tests pass names
// that do not exist, where the helpers must add nothing.
class SharedHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = eng::Scene::create();
        headless_.run(scene_);
        eng::FileUtils::getInstance()->addSearchPath(headless_.dataDir(), true);
    }

    Headless headless_;
    eng::Scene* scene_ = nullptr;
};

TEST_F(SharedHelpersTest, FrameAnimationLoopsOverTheNamedFrames) {
    // One strip of 40 x 10 holds four cells of 10 x 10, at x = 0, 10, 20 and 30.
    eng::Texture2D* strip =
        eng::Texture2D::createWithImage(eng::Image::filled(40, 10, {255, 255, 255, 255}));
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (int i = 0; i < 4; ++i) {
        // Frames 0 and 3 are registered too, although the animation should leave them out, so a
        // wrong range would show a real but different frame.
        cache->addSpriteFrame(eng::SpriteFrame(strip, eng::Rect(10.0f * i, 0, 10, 10)),
                              "helper_star" + std::to_string(i) + "_" + std::to_string(i) + ".png");
    }
    // The sprite starts on frame 0, which is outside the animation, so seeing frame 1 after a
    // single step proves that the animation set it.
    eng::Sprite* sprite =
        eng::Sprite::createWithSpriteFrame(cache->spriteFrameByName("helper_star0_0.png"));
    scene_->addChild(sprite);

    // Frames 1 … 2 (last is excluded), the number used twice by the pattern.
    creatFrameAnimation(sprite, cache, "helper_star%d_%d.png", 1, 3, 0.1f);
    const eng::SpriteFrame one = cache->spriteFrameByName("helper_star1_1.png");
    const eng::SpriteFrame two = cache->spriteFrameByName("helper_star2_2.png");
    headless_.step(1);
    EXPECT_TRUE(sprite->isFrameDisplayed(one));
    headless_.step(6); // 0.1 s later
    EXPECT_TRUE(sprite->isFrameDisplayed(two));
    headless_.step(6); // and round again, for ever
    EXPECT_TRUE(sprite->isFrameDisplayed(one));
    // A loop of two frames at 0.1 s takes 12 steps, so 60 more steps are five further loops. The
    // count below must still be one: looping neither ends the action nor stacks new ones.
    headless_.step(60);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
}

TEST_F(SharedHelpersTest, FrameAnimationWithoutFramesRunsNothing) {
    eng::Sprite* sprite = eng::Sprite::create();
    scene_->addChild(sprite);
    creatFrameAnimation(sprite, eng::SpriteFrameCache::getInstance(), "no_such_%d.png", 0, 3, 0.1f);
    headless_.step(2);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(SharedHelpersTest, ParticleIsPlacedBlendedNormallyAndRemovesItself) {
    ASSERT_TRUE(eng::Image::filled(16, 16, {255, 200, 0, 255})
                    .savePng(headless_.dataDir() + "helper_spark.png"));
    // Emission and particle life last 0.1 s each, so the burst is over after about 0.2 s, or 12
    // steps, well within the 120 allowed below. At 40 particles a second, 0.1 s yields 4, which is
    // also the maximum.
    std::ofstream(headless_.dataDir() + "helper_burst.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>4</integer>"
           "<key>particleLifespan</key><real>0.1</real>"
           "<key>duration</key><real>0.1</real>"
           "<key>emissionRate</key><real>40</real>"
           "<key>startParticleSize</key><real>4</real>"
           "<key>blendFuncSource</key><integer>770</integer>"
           "<key>blendFuncDestination</key><integer>1</integer>"
           "</dict></plist>\n";

    creatParticle(scene_, "helper_burst.plist", "helper_spark.png", 8, 6, eng::Vec2(120, 80));
    ASSERT_EQ(scene_->getChildrenCount(), 1u);
    auto* particles = dynamic_cast<eng::ParticleSystem*>(scene_->getChildren().front());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getPosition(), eng::Vec2(120, 80));
    EXPECT_FALSE(particles->isBlendAdditive()); // the file asks for additive
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    ASSERT_NE(particles->getTexture(), nullptr);

    // Waits for the empty scene instead of a fixed step count, so the test does not depend on the
    // exact frame of removal.
    EXPECT_TRUE(headless_.runUntil([&] { return scene_->getChildrenCount() == 0; }, 120));
}

TEST_F(SharedHelpersTest, MissingParticleFileAddsNothing) {
    creatParticle(scene_, "no_such_burst.plist", "helper_spark.png", 8, 8, eng::Vec2(1, 2));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

} // namespace
