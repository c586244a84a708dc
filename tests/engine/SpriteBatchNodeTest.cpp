/*
 * Puts twelve sprites of one texture into a batch node, runs a scene with it and checks that the
 * frame took a single draw call, then adds a sprite of another texture and checks that this is
 * logged once and the child kept.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

TEST(SpriteBatchNode, ChildrenShareOneTextureAndOneDrawCall) {
    bulwark::test::Headless h;
    h.drawEveryFrame(); // the frame's device calls are counted
    eng::Ref<eng::Texture2D> tex =
        eng::Texture2D::createWithImage(eng::Image::filled(32, 32, {0, 200, 0, 255}));
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::createWithTexture(tex.get());
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 12; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tex.get(), eng::Rect(0, 0, 16, 16));
        s->setPosition(40.0f + 60.0f * static_cast<float>(i), 240);
        // Three different z orders are mixed in, and the batch must still take one call.
        batch->addChild(s, i % 3);
    }
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(batch);
    h.run(scene);
    h.step(2);
    EXPECT_EQ(eng::Director::getInstance()->getRenderer()->lastFrameDrawCalls(), 1);
    EXPECT_GT(h.frame().pixelAtDesign(40, 240).g, 150);
    // The last sprite stands at 40 + 60 * 11 = 700.
    EXPECT_GT(h.frame().pixelAtDesign(700, 240).g, 150);

    std::vector<std::string> lines;
    eng::resetLogOnce();
    eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    eng::Ref<eng::Texture2D> other =
        eng::Texture2D::createWithImage(eng::Image::filled(4, 4, {255, 0, 0, 255}));
    batch->addChild(eng::Sprite::createWithTexture(other.get()));
    // The sink holds a reference to the local list, so it is removed before the test ends.
    eng::setLogSink({});
    EXPECT_EQ(lines.size(), 1u) << "another texture splits the batch: logged";
    EXPECT_EQ(batch->getChildrenCount(), 13u) << "but still drawn";
}
