/*
 * Checks what a sprite displays while animation actions run on it, counted in steps rather than
 * wall-clock time. The Frames fixture cuts numbered frames from one texture and can tell which of
 * them a sprite displays, so each test compares plain indices. Both tests attach their sprites and
 * start the actions before handing the scene to the Headless helper, then advance it in small
 * batches of steps. What they read back is the sprite's displayed frame and its count of running
 * actions.
 */
#include "engine/Animation.h"

#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace {

// Three frames cut from one 30 x 10 texture, 10 texels apart.
struct Frames {
    // Holds a reference to the texture, since the frames below are built from its raw pointer.
    eng::Ref<eng::Texture2D> texture;
    std::vector<eng::SpriteFrame> frames;
    Frames() {
        eng::Image img = eng::Image::filled(30, 10, {255, 255, 255, 255});
        texture = eng::Texture2D::createWithImage(img);
        for (int i = 0; i < 3; ++i) {
            frames.emplace_back(texture.get(), eng::Rect(static_cast<float>(i * 10), 0, 10, 10));
        }
    }
    // Answers the index of the first frame that matches, or -1 if none does, so a failed check
    // names the wrong frame.
    int shown(const eng::Sprite* s) const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (s->isFrameDisplayed(frames[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

} // namespace

TEST(Animate, ShowsEachFrameForItsDelayOnceOrForever) {
    bulwark::test::Headless h;
    Frames f;
    ASSERT_TRUE(f.texture);
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* once = eng::Sprite::createWithSpriteFrame(f.frames[0]);
    eng::Sprite* loop = eng::Sprite::createWithSpriteFrame(f.frames[0]);
    scene->addChild(once);
    scene->addChild(loop);
    // 0.1 s a frame = 6 frames of 1/60 s.
    once->runAction(eng::Animate::create(eng::Animation::createWithSpriteFrames(f.frames, 0.1f)));
    loop->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animation::createWithSpriteFrames(f.frames, 0.1f))));
    h.run(scene);

    // (frames to run, expected frame of each sprite); the checks fall mid-frame, so a frame
    // more or less at the start changes nothing.
    const struct {
        int steps;
        int once;
        int loop;
    } checkpoints[] = {{3, 0, 0}, {6, 1, 1}, {6, 2, 2}, {6, 2, 0}, {6, 2, 1}};
    // The steps add up to 3, 9, 15, 21 and 27. The whole animation lasts 18, so at 21 the single
    // run stays on frame 2 while the loop is 3 steps into its second round, on frame 0.
    for (const auto& c : checkpoints) {
        h.step(c.steps);
        SCOPED_TRACE(h.frames());
        EXPECT_EQ(f.shown(once), c.once);
        EXPECT_EQ(f.shown(loop), c.loop);
    }
    // A finished action is dropped from the sprite, but one that repeats forever still counts.
    EXPECT_EQ(once->numberOfRunningActions(), 0u);
    EXPECT_EQ(loop->numberOfRunningActions(), 1u);
}

TEST(Animate, RestoresTheOriginalFrameWhenAsked) {
    bulwark::test::Headless h;
    Frames f;
    eng::Scene* scene = eng::Scene::create();
    // Starts on frame 2, which is not in the animation, so seeing it again at the end can only
    // come from the restore.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrame(f.frames[2]);
    scene->addChild(s);
    eng::Animation* a = eng::Animation::createWithSpriteFrames({f.frames[0], f.frames[1]}, 0.05f);
    a->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.1f);
    s->runAction(eng::Animate::create(a));
    h.run(scene);
    // One step is about 0.017 s, still within the first 0.05 s frame.
    h.step(1);
    EXPECT_EQ(f.shown(s), 0);
    // 11 steps in all, about 0.18 s, is past the 0.1 s duration.
    h.step(10);
    EXPECT_EQ(f.shown(s), 2);
}
