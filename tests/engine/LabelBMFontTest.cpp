/*
 * Writes a two-page bitmap font into the fixture's data folder and checks how LabelBMFont lays
 * out, draws and reports on text set in it. Each page is a single solid colour, so a sampled pixel
 * tells which page a glyph was drawn from. The layout test compares letter rectangles with the
 * font's numbers before rendering; the others cover changing text, missing characters and fonts
 * that cannot be used. The font files and the search path are set up before each test, since
 * labels load them by relative name.
 */
#include "engine/LabelBMFont.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Two pages (page 0 red, page 1 blue), 'A' on page 0 and 'V' on page 1, kerned by -3.
const char kFont[] = "info face=\"Two Pages\" size=16 padding=0,0,0,0\r\n"
                     "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=2\r\n"
                     "page id=0 file=\"two_0.png\"\r\n"
                     "page id=1 file=\"two_1.png\"\r\n"
                     "chars count=3\r\n"
                     "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 "
                     "page=0 chnl=15\r\n"
                     "char id=86 x=4 y=4 width=10 height=12 xoffset=0 yoffset=4 xadvance=11 "
                     "page=1 chnl=15\r\n"
                     "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 "
                     "page=0 chnl=15\r\n"
                     "kernings count=1\r\n"
                     "kerning first=65 second=86 amount=-3\r\n";

using bulwark::test::LogCapture;

class LabelBMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the parent folder becomes a search path, and the font names its pages without a
        // folder, so the page images have to be found next to the font file.
        std::string dir = h.dataDir() + "fonts/";
        std::filesystem::create_directories(dir);
        eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
        ASSERT_TRUE(eng::Image::filled(32, 32, {255, 0, 0, 255}).savePng(dir + "two_0.png"));
        ASSERT_TRUE(eng::Image::filled(32, 32, {0, 0, 255, 255}).savePng(dir + "two_1.png"));
        std::ofstream(dir + "two.fnt", std::ios::binary) << kFont;
    }
    bulwark::test::Headless h;
};

} // namespace

TEST_F(LabelBMFontTest, TwoPagesAndKerningLayGlyphsWhereTheFileSays) {
    eng::LabelBMFont* label = eng::LabelBMFont::create("AV\nA", "fonts/two.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->hasFont());
    // The first line is 12 - 3 + 11 = 20 wide, and two lines of 20 make the height 40.
    EXPECT_EQ(label->getContentSize(), eng::Size(20, 40));
    // The line break does not count as a letter.
    ASSERT_EQ(label->getLetterCount(), 3u);
    // Node space, y up: a glyph's top sits yoffset below its line's top.
    EXPECT_EQ(label->getLetterRect(0), eng::Rect(1, 26, 10, 12));
    EXPECT_EQ(label->getLetterPage(0), 0);
    // The pen stands at 12 - 3 = 9, and the bottom is 40 - 4 - 12 = 24.
    EXPECT_EQ(label->getLetterRect(1), eng::Rect(9, 24, 10, 12)) << "pen 12, kerning -3";
    EXPECT_EQ(label->getLetterPage(1), 1);
    // The second line starts with the pen at 0 again and its top at 20, so the bottom is 20 - 2 -
    // 12 = 6.
    EXPECT_EQ(label->getLetterRect(2), eng::Rect(1, 6, 10, 12));

    eng::Scene* scene = eng::Scene::create();
    label->setAnchorPoint(eng::Vec2(0, 0));
    label->setPosition(100, 100);
    label->setScale(4);
    scene->addChild(label);
    h.run(scene);
    h.step(1);
    eng::Image img = h.frame();
    auto is = [](eng::Color4B c, int r, int b) {
        return std::abs(c.r - r) < 40 && c.g < 40 && std::abs(c.b - b) < 40;
    };
    EXPECT_TRUE(is(img.pixelAtDesign(112, 240), 255, 0)) << "A of page 0";
    // At scale 4 the V covers x from 136 to 176 and the first A ends at 144, so 166 can only hit
    // the V.
    EXPECT_TRUE(is(img.pixelAtDesign(166, 210), 0, 255)) << "V of page 1";
    EXPECT_TRUE(is(img.pixelAtDesign(112, 150), 255, 0)) << "A of the second line";
    // In this column the lower A ends at 172 and the upper one starts at 204, so the background
    // shows at 185.
    EXPECT_TRUE(is(img.pixelAtDesign(112, 185), 0, 0)) << "between the lines";
}

TEST_F(LabelBMFontTest, TextColourAndContentSizeFollow) {
    eng::LabelBMFont* label = eng::LabelBMFont::create("A", "fonts/two.fnt");
    EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getContentSize(), eng::Size(12, 20));
    label->setString("A A");
    // Two advances of 12 and a blank of 5 make 29: a blank has no pixels but still moves the pen.
    EXPECT_EQ(label->getContentSize(), eng::Size(29, 20));
    label->setColor(eng::Color3B{0, 255, 0});
    label->setOpacity(128);
    EXPECT_EQ(label->getDisplayedOpacity(), 128);
    LogCapture log;
    // The unknown character is skipped and named by code point in one log line, while the letters
    // around it are kept.
    label->setString("AZA"); // no glyph for Z
    EXPECT_EQ(label->getLetterCount(), 2u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("U+005A"), std::string::npos) << log.lines[0];
}

TEST_F(LabelBMFontTest, UnusableFontsLogOnceAndGiveNoLabel) {
    std::ofstream(h.dataDir() + "fonts/bad.fnt") << "info face=x\nchar id=65\n";
    // This one parses, but its page image does not exist, so the failure comes later than with
    // bad.fnt.
    std::ofstream(h.dataDir() + "fonts/nopage.fnt")
        << "common lineHeight=10\npage id=0 file=\"gone.png\"\n";
    for (const char* file : {"fonts/none.fnt", "fonts/bad.fnt", "fonts/nopage.fnt"}) {
        // A new capture for each font, so the line counts below apply to that font alone.
        LogCapture log;
        EXPECT_EQ(eng::LabelBMFont::create("123", file), nullptr) << file;
        EXPECT_GE(log.lines.size(), 1u) << file;
        EXPECT_LE(log.lines.size(), 2u) << file; // the cache's line for a missing page, and ours
        // A second attempt with the same font fails again, and the total has to stay within two
        // lines.
        EXPECT_EQ(eng::LabelBMFont::create("7", file), nullptr) << file;
        EXPECT_LE(log.lines.size(), 2u) << file << ": logged again";
        // Set up by hand, the label takes texts and draws nothing.
        struct HandMade : eng::LabelBMFont {};
        auto* label = new HandMade();
        // Unlike create, which returns null, initWithString succeeds without a usable font;
        // hasFont() is what tells the two apart.
        EXPECT_TRUE(label->initWithString("123", file, eng::TextHAlignment::Left));
        EXPECT_FALSE(label->hasFont());
        EXPECT_EQ(label->getContentSize(), eng::Size());
        // The text is stored even though there are no glyphs to lay out.
        label->setString("456");
        EXPECT_EQ(label->getString(), "456");
        // Made with new and not handed to a scene, so the test gives up its own reference.
        label->release();
    }
}
