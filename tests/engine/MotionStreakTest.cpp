/*
 * Moves a streak along a horizontal line and checks the trail it leaves, from its stored points
 * and from pixels of the headless frame. The move is an action on the streak itself, so stepping
 * the run both advances the node and builds the trail. One test watches the trail appear and fade,
 * the other measures how wide it is drawn under different scales.
 */
#include "engine/MotionStreak.h"

#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/actions/Interval.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

TEST(MotionStreak, FollowsTheNodeAndFades) {
    bulwark::test::Headless h;
    // The cast gives the null pointer a type, so that it is taken as a texture argument.
    eng::MotionStreak* streak = eng::MotionStreak::create(0.5f, 4, 20, eng::colors::red,
                                                          static_cast<eng::Texture2D*>(nullptr));
    ASSERT_NE(streak, nullptr);
    streak->setPosition(100, 240);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(streak);
    streak->runAction(eng::MoveTo::create(0.4f, eng::Vec2(700, 240)));
    h.run(scene);
    // At 60 steps a second this is a third of a second into a 0.4 second move, so the node is near
    // x 600 and the probe 20 behind it lies on fresh trail.
    h.step(20);
    ASSERT_GT(streak->getPointCount(), 5u);
    // Points run from the oldest to the newest, so on a move to the right the first has the
    // smaller x.
    EXPECT_LT(streak->getPoint(0).x, streak->getPoint(streak->getPointCount() - 1).x);
    eng::Image img = h.frame();
    eng::Color4B on = img.pixelAtDesign(streak->getPositionX() - 20, 240);
    EXPECT_GT(on.r, 100) << "the trail behind the node";
    EXPECT_LT(on.g, 60);
    EXPECT_LT(img.pixelAtDesign(streak->getPositionX() - 20, 280).r, 30) << "stroke is 20 wide";
    // Standing still, the trail fades and its points go.
    h.step(60);
    EXPECT_LE(streak->getPointCount(), 1u);
    EXPECT_LT(h.frame().pixelAtDesign(400, 240).r, 30);
}

// The stroke width follows the streak's own scale; the path stays where the node goes.
TEST(MotionStreak, StrokeWidthFollowsItsScale) {
    struct Case {
        float scaleX, scaleY;
        // Worked out as 10 times the square root of |scaleX x scaleY|: 4 by 1 gives 10 x 2 = 20,
        // and the sign of -2 makes no difference.
        float edge; // half the drawn width
    } cases[] = {{1, 1, 10}, {2, 2, 20}, {0.5f, 0.5f, 5}, {-2, 2, 20}, {4, 1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scaleX << " x " << c.scaleY);
        bulwark::test::Headless h;
        eng::MotionStreak* streak = eng::MotionStreak::create(
            1.0f, 4, 20, eng::colors::red, static_cast<eng::Texture2D*>(nullptr));
        streak->setScale(c.scaleX, c.scaleY);
        streak->setPosition(100, 240);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(streak);
        streak->runAction(eng::MoveTo::create(0.2f, eng::Vec2(700, 240)));
        h.run(scene);
        // A quarter of a second outlasts the 0.2 second move, so the path through x 400 is
        // complete and still visible.
        h.step(15);
        eng::Image img = h.frame();
        EXPECT_GT(img.pixelAtDesign(400, 240).r, 100) << "on the path";
        // The two probes lie 2 on either side of the expected edge: for scale 0.5 they are 3 and 7
        // above the path.
        EXPECT_GT(img.pixelAtDesign(400, 240 + c.edge - 2).r, 100) << "inside the stroke";
        EXPECT_LT(img.pixelAtDesign(400, 240 + c.edge + 2).r, 30) << "outside the stroke";
    }
}
