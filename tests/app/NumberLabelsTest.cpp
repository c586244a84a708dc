// Number labels found again by their tags, and wrapped text.

#include "app/NumberLabels.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Layer.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace {

using bulwark::test::Headless;

// Draws labels on a bare layer and inspects the children this adds, since the helpers return
// nothing. One test draws a number under a tag, finds the label by that tag and changes its text
// through setNumTag, which must leave other children alone. The other checks that a long text is
// broken to fit a given width.
TEST(NumberLabelsTest, DrawAndChangeByTag) {
    Headless h;
    eng::Layer* layer = eng::Layer::create();
    struct Case {
        // Both draw helpers share this signature, so one loop can drive them; the cases differ in
        // font and z order.
        void (*draw)(eng::Node*, int, float, const eng::Vec2&, int);
        const char* font;
        int z;
    };
    const Case cases[] = {{drawNum, "arial-unicode-26.fnt", 1}, {drawNumS, "futura-48.fnt", 10}};
    int tag = 100;
    for (const Case& c : cases) {
        c.draw(layer, -42, 0.3f, eng::Vec2(20, 97), tag);
        auto* label = dynamic_cast<eng::LabelBMFont*>(layer->getChildByTag(tag));
        ASSERT_NE(label, nullptr) << c.font;
        EXPECT_EQ(label->getString(), "-42");
        EXPECT_EQ(label->getFntFile(), c.font);
        EXPECT_EQ(label->getZOrder(), c.z);
        EXPECT_EQ(label->getAnchorPoint().x, 0);
        EXPECT_EQ(label->getAnchorPoint().y, 1);
        EXPECT_FLOAT_EQ(label->getScale(), 0.3f);
        EXPECT_EQ(label->getPositionX(), 20);
        // The label pointer from before the call is read again afterwards, which proves that the
        // existing label is changed and not replaced.
        setNumTag(layer, 2147483647, tag);
        EXPECT_EQ(label->getString(), "2147483647");
        ++tag;
    }
    // An unknown tag, or a child that is not a number label, changes nothing.
    layer->addChild(eng::Layer::create(), 0, 7);
    setNumTag(layer, 5, 7);
    setNumTag(layer, 5, 999);
    // Two number labels and the plain layer make three, so neither stray call added a child.
    EXPECT_EQ(layer->getChildrenCount(), 3u);
}

TEST(NumberLabelsTest, DrawStringWrapsAtItsWidth) {
    Headless h;
    eng::Layer* layer = eng::Layer::create();
    drawString(layer, "Wow, so many enemies. Tap to use grenade and throw it among most monsters.",
               eng::Vec2(400, 150), 22, 400);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* label = dynamic_cast<eng::LabelTTF*>(layer->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_GE(label->getLineCount(), 2);
    EXPECT_LE(label->getContentSize().width, 400);
    EXPECT_GT(label->getContentSize().height, 22);
    EXPECT_EQ(label->getPositionX(), 400);
    EXPECT_EQ(label->getAnchorPoint().x, 0.5f);
}

} // namespace
