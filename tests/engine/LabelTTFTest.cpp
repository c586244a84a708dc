/*
 * Checks text drawing at two levels. Label nodes are created, measured and, once their scene has
 * been run and stepped, read back as pixels from a headless frame; below them, renderText is
 * called directly with a TextRequest and fills a TextBitmap whose glyph list and RGBA bytes are
 * examined. The glyph records tie the levels together: they give the code point, font file, line
 * and pen position, so ink in the bitmap can be traced to a single character. Font name lookup is
 * checked on its own, through the file path it yields.
 */
#include "engine/LabelTTF.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/backend/sdl/SdlFont.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Has to be wider than 320 at size 20 when set on one line: the first test needs it both to
// overflow without a box and to wrap inside one.
const char kLong[] = "Cost 20000 coins to buy shield? This line is long enough to wrap.";

} // namespace

TEST(LabelTTF, WrapsAtItsWidthAndGrowsToFit) {
    bulwark::test::Headless h;
    // With no box there is nothing to wrap at, so this label gives the height of a single line,
    // the unit the boxed label is measured in below.
    eng::LabelTTF* one = eng::LabelTTF::create(kLong, "Arial", 20);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getLineCount(), 1);
    float lineHeight = one->getContentSize().height;
    EXPECT_GT(one->getContentSize().width, 320);
    EXPECT_GT(lineHeight, 15);

    // The shape drawString uses: a box 320 wide and 0.1 high.
    eng::LabelTTF* boxed =
        eng::LabelTTF::create(kLong, "Arial", 20, eng::Size(320, 0.1f), eng::TextHAlignment::Left);
    ASSERT_NE(boxed, nullptr);
    EXPECT_GE(boxed->getLineCount(), 2);
    EXPECT_EQ(boxed->getContentSize().width, 320);
    // The height of 0.1 gives way to whole lines: if the text wraps to three, the box is three
    // line heights tall. The width stays at exactly 320 however short the lines are.
    EXPECT_FLOAT_EQ(boxed->getContentSize().height,
                    lineHeight * static_cast<float>(boxed->getLineCount()));

    // Drawn: white text covers pixels inside the box and nothing right of it.
    eng::Scene* scene = eng::Scene::create();
    // Centred on x 400, the 320 wide box covers x 240 to 560, the limits used when the pixels are
    // counted. Rows are not limited, because the height depends on the line count.
    boxed->setPosition(400, 240);
    scene->addChild(boxed);
    h.run(scene);
    h.step(1);
    eng::Image img = h.frame();
    int lit = 0, outside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 800; ++x) {
            // A pixel counts only when more than half bright, so the faint smoothed edges of
            // letters fall in neither total.
            if (img.pixel(x, y).r > 128) {
                (x >= 240 && x < 560 ? lit : outside)++;
            }
        }
    }
    EXPECT_GT(lit, 200);
    EXPECT_EQ(outside, 0);
}

TEST(LabelTTF, TextContentAnchorAndColour) {
    bulwark::test::Headless h;
    eng::LabelTTF* l = eng::LabelTTF::create("a", "Arial", 24);
    // One narrow character is the yardstick: the new text has 18, so more than four times its
    // width shows that setString measured the label again.
    float w1 = l->getContentSize().width;
    l->setString("a much longer text");
    EXPECT_EQ(l->getString(), "a much longer text");
    EXPECT_GT(l->getContentSize().width, w1 * 4);
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // An empty text must bring the width back to 0 instead of keeping that of the previous text.
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);

    eng::Scene* scene = eng::Scene::create();
    eng::LabelTTF* red = eng::LabelTTF::create("IIIII", "Arial", 60);
    red->setColor(eng::colors::red);
    // With the anchor in the corner the text starts at x 100, so the scan from there over the
    // content width covers the whole label.
    red->setAnchorPoint(eng::Vec2(0, 0));
    red->setPosition(100, 100);
    scene->addChild(red);
    h.run(scene);
    h.step(1);
    eng::Image img = h.frame();
    bool foundRed = false;
    for (int x = 100; x < 100 + static_cast<int>(red->getContentSize().width); ++x) {
        // The row 30 above the label's bottom edge cuts through the upright strokes. A hit
        // anywhere is enough, since the gaps between letters show the background.
        eng::Color4B c = img.pixelAtDesign(static_cast<float>(x), 130);
        foundRed = foundRed || (c.r > 200 && c.g < 60 && c.b < 60);
    }
    EXPECT_TRUE(foundRed);
}

TEST(LabelTTF, EveryCharacterFindsAFont) {
    // The Chinese line and the typographic apostrophe of the tutorial texts.
    eng::sdl::TextRequest r;
    r.font = "Arial";
    r.size = 20;
    r.text = "It\xE2\x80\x99s \xE4\xB8\xAD\xE6\x96\x87";
    eng::sdl::TextBitmap b;
    ASSERT_TRUE(eng::sdl::renderText(r, b));
    // Glyphs are counted by code point and not by byte: the 13 bytes give I, t, the apostrophe, s,
    // a space and two ideographs. That makes 2 the index of the apostrophe and 5 and 6 those of
    // the ideographs.
    ASSERT_EQ(b.glyphs.size(), 7u);
    EXPECT_NE(b.glyphs[0].fontFile.find("Liberation"), std::string::npos) << b.glyphs[0].fontFile;
    const auto& apostrophe = b.glyphs[2];
    EXPECT_EQ(apostrophe.codePoint, 0x2019u);
    EXPECT_FALSE(apostrophe.fontFile.empty());
    for (int i : {5, 6}) {
        EXPECT_TRUE(b.glyphs[static_cast<size_t>(i)].fontFile.find("Droid") != std::string::npos ||
                    b.glyphs[static_cast<size_t>(i)].fontFile.find("Noto") != std::string::npos)
            << b.glyphs[static_cast<size_t>(i)].fontFile;
    }
    // The ideographs leave ink of their own.
    int x0 = b.glyphs[5].x;
    // Counts pixels that are more than half opaque from the first ideograph's pen position to the
    // right edge; offset 3 in each group of four bytes is alpha. Starting at x0 keeps the Latin
    // letters out of the total.
    int ink = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = x0; x < b.width; ++x) {
            ink += b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 128;
        }
    }
    EXPECT_GT(ink, 40);
}

TEST(LabelTTF, EveryCharacterOfTheGamesTextsIsDrawn) {
    // The tutorial texts and a buy prompt, in the shapes drawString gives them (font size,
    // box width): the Chinese line and the typographic apostrophe need fallback fonts.
    const struct {
        const char* text;
        int size;
        int width;
    } texts[] = {
        {"Tap to confirm target, shoot to kill them.", 22, 400},
        {"Tap to supply cartridge.", 22, 400},
        {"Tap to open weapon pack and change your weapons. ", 22, 400},
        {"Wow, so many enemies. Tap to use grenade and throw it among most monsters.", 22, 400},
        {"Enemies become less now. Tap to change your weapon back.", 22, 400},
        {"哇！你的生命不多了，赶快点击进行治疗回复。", 22, 400},
        {"Enemies become stronger, use shield now.", 22, 400},
        {"Wow, enemy’s firepower is still very strong, tap to call the air support.", 22, 400},
        {"Ha ha, feel great pressure facing so many enemies? Tap to open the equipment bag and get "
         "a new gun.",
         22, 400},
        {"Tap to open weapon pack and change your weapons.", 22, 400},
        {"Cost 80000 coins to buy this weapon?", 20, 320},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        eng::sdl::TextRequest r;
        r.font = "Arial";
        r.size = t.size;
        r.boxWidth = t.width;
        r.text = t.text;
        eng::sdl::TextBitmap b;
        ASSERT_TRUE(eng::sdl::renderText(r, b));
        // The bitmap takes the full box width even where the text is narrower, which the ink check
        // below relies on for the last glyph of a line.
        EXPECT_EQ(b.width, t.width);
        EXPECT_EQ(b.height, b.lineHeight * b.lineCount) << "a nominal height grows to fit";
        ASSERT_FALSE(b.glyphs.empty());
        for (size_t i = 0; i < b.glyphs.size(); ++i) {
            const eng::sdl::TextGlyph& g = b.glyphs[i];
            // A space has no ink to find, and one of the texts ends in one.
            if (g.codePoint == ' ') {
                continue;
            }
            EXPECT_TRUE(g.provided) << "U+" << std::hex << g.codePoint << " has no font";
            // Ink between this glyph's pen position and the next one's on its line.
            int right = i + 1 < b.glyphs.size() && b.glyphs[i + 1].line == g.line
                            ? b.glyphs[i + 1].x
                            : b.width;
            int ink = 0;
            for (int y = g.line * b.lineHeight; y < (g.line + 1) * b.lineHeight; ++y) {
                // Both ends are clamped because a pen position outside the bitmap would turn the
                // index into a pixel of a neighbouring row.
                for (int x = std::max(0, g.x); x < std::min(right, b.width); ++x) {
                    ink += b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] > 100;
                }
            }
            EXPECT_GT(ink, 0) << "U+" << std::hex << g.codePoint << " left no ink";
        }
    }
    // A character that no installed font has is told apart (it shows the missing box) and
    // named in the log once.
    std::vector<std::string> lines;
    // Forgets what was already reported, so an earlier message about the same character cannot
    // suppress the one expected here.
    eng::resetLogOnce();
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    eng::sdl::TextRequest r;
    r.font = "Arial";
    r.text = "a\xF4\x8F\xBF\xBD\xF4\x8F\xBF\xBD"; // U+10FFFD (private use) twice
    eng::sdl::TextBitmap b;
    bool drawn = eng::sdl::renderText(r, b);
    // The sink refers to the local vector, so it is taken out before the first ASSERT: a failing
    // ASSERT returns from the test at once and would leave the sink pointing at a dead object.
    eng::setLogSink({});
    ASSERT_TRUE(drawn);
    // A character without a font still gets its glyph, so the count stays at three while the log
    // names the repeated one in a single line.
    ASSERT_EQ(b.glyphs.size(), 3u);
    EXPECT_TRUE(b.glyphs[0].provided);
    EXPECT_FALSE(b.glyphs[1].provided);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("U+10FFFD"), std::string::npos) << lines[0];
}

TEST(LabelTTF, FontNamesMapToInstalledFonts) {
    EXPECT_NE(eng::sdl::resolveFontFile("Arial").find("LiberationSans-Regular"), std::string::npos);
    EXPECT_NE(eng::sdl::resolveFontFile("Helvetica").find("Sans"), std::string::npos);
    EXPECT_NE(eng::sdl::resolveFontFile("Arial-BoldMT").find("Bold"), std::string::npos);
    EXPECT_NE(eng::sdl::resolveFontFile("Times New Roman").find("Serif"), std::string::npos);
    EXPECT_NE(eng::sdl::resolveFontFile("Courier New").find("Mono"), std::string::npos);
    // An unknown name falls back to a sans font; an empty path would fail here, as find would have
    // nothing to match.
    EXPECT_NE(eng::sdl::resolveFontFile("missing.ttf").find("Sans"), std::string::npos);
}

TEST(LabelTTF, BrokenUtf8AndHugeBoxesStayBounded) {
    eng::sdl::TextRequest r;
    r.font = "Arial";
    r.size = 16;
    // The length is given because the bytes are deliberately malformed: one that cannot start a
    // character, and sequences cut short by a space or by the end. The last one ends the string,
    // so a decoder that trusted its first byte would read past it.
    r.text = std::string("ok \xFF\xC3 \xE4\xB8 \xF0\x9F", 11);
    // Taken literally, this box would need 100000 x 100000 x 4 bytes, about 40 GB. Limited to 2048
    // a side, the bitmap stays within 16 MB.
    r.boxWidth = 100000;
    r.boxHeight = 100000;
    eng::sdl::TextBitmap b;
    ASSERT_TRUE(eng::sdl::renderText(r, b));
    EXPECT_LE(b.width, 2048);
    EXPECT_LE(b.height, 2048);
    // The buffer has to match the limited size and not the requested one, since readers index it
    // by b.width and b.height.
    EXPECT_EQ(b.rgba.size(), static_cast<size_t>(b.width) * b.height * 4);
    EXPECT_EQ(b.glyphs.front().codePoint, static_cast<std::uint32_t>('o'));
}
