/*
 * Builds a ten-cell image strip with a different colour in each cell, makes labels from it, and
 * checks that each character maps to the right cell. It first checks sizes and cell rectangles,
 * then renders a frame and samples pixels at the centres of the digits. The strip has to be saved
 * and its folder added to the search paths before a label is created.
 */
#include "engine/LabelAtlas.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Cell i of the 80 x 12 strip is (25 i, 0, 255 - 25 i).
eng::Color4B cellColour(int i) {
    // The index runs from 0 to 9, so the largest value is 225 and both casts fit a byte.
    return {static_cast<uint8_t>(25 * i), 0, static_cast<uint8_t>(255 - 25 * i), 255};
}

} // namespace

TEST(LabelAtlas, DigitsComeFromTheirCells) {
    bulwark::test::Headless h;
    eng::Image strip = eng::Image::filled(80, 12, {0, 0, 0, 0});
    for (int x = 0; x < 80; ++x) {
        for (int y = 0; y < 12; ++y) {
            eng::Color4B c = cellColour(x / 8);
            // Rows follow each other with four bytes per pixel: x = 9, y = 1 gives (80 + 9) * 4 =
            // 356.
            size_t i = (static_cast<size_t>(y) * 80 + static_cast<size_t>(x)) * 4;
            strip.rgba[i] = c.r;
            strip.rgba[i + 1] = c.g;
            strip.rgba[i + 2] = c.b;
            strip.rgba[i + 3] = 255;
        }
    }
    ASSERT_TRUE(strip.savePng(h.dataDir() + "digits.png"));
    eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);

    char text[16];
    std::snprintf(text, sizeof text, "%2d", 7); // " 7": the blank leaves its cell empty
    eng::LabelAtlas* small = eng::LabelAtlas::create(text, "digits.png", 8, 12, '0');
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getContentSize(), eng::Size(16, 12));
    EXPECT_EQ(small->getAnchorPoint(), eng::Vec2(0, 0));
    // '7' is seven places after the start character '0', and 7 * 8 = 56.
    EXPECT_EQ(small->cellFor('7'), eng::Rect(56, 0, 8, 12));
    EXPECT_EQ(small->cellFor(' ').size.width, 0);
    // ':' follows '9', so its cell would start at x = 80, where the strip ends. A zero width marks
    // characters without a cell.
    EXPECT_EQ(small->cellFor(':').size.width, 0) << "past the last cell";

    eng::LabelAtlas* label = eng::LabelAtlas::create("0", "digits.png", 8, 12, '0');
    // Created with one digit and then changed, to show that the size follows the new text.
    label->setString("9072");
    EXPECT_EQ(label->getContentSize(), eng::Size(32, 12));
    eng::Scene* scene = eng::Scene::create();
    label->setPosition(100, 100);
    label->setScale(4);
    small->setPosition(100, 300);
    small->setScale(4);
    scene->addChild(label);
    scene->addChild(small);
    h.run(scene);
    h.step(1);
    eng::Image img = h.frame();
    // Neighbouring cells differ by 25 in red and blue, so with a tolerance below 12 a colour can
    // match only one cell.
    auto close = [](eng::Color4B a, eng::Color4B b) {
        return std::abs(a.r - b.r) < 12 && std::abs(a.b - b.b) < 12 && a.g < 12;
    };
    const int digits[] = {9, 0, 7, 2};
    for (int k = 0; k < 4; ++k) {
        // At scale 4 a cell is 32 x 48, so the first centre is at (100 + 16, 100 + 24) and each
        // further digit lies 32 to the right.
        eng::Color4B got = img.pixelAtDesign(116.0f + 32.0f * static_cast<float>(k), 124);
        EXPECT_TRUE(close(got, cellColour(digits[k])))
            << "digit " << k << " got " << int(got.r) << "," << int(got.b);
    }
    EXPECT_EQ(img.pixelAtDesign(116, 324).b, 0) << "blank cell";
    EXPECT_TRUE(close(img.pixelAtDesign(148, 324), cellColour(7)));
}
