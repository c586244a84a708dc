/*
 * Feeds short font descriptions, held as string literals, to BMFont::parse and checks what comes
 * back. A successful parse yields a font whose fields, page names, glyph lookup and kerning lookup
 * are compared with the literal; a failed one yields a false result and a reason in the error
 * string. The cases cover the line-based text form, the XML form, input that has to be refused,
 * and malformed lines that still have to be read. No state passes from one test to the next.
 */
#include "engine/BMFont.h"

#include <gtest/gtest.h>

using eng::BMFont;

namespace {

// As a common third-party tool writes it: BOM, CRLF, quoted values with blanks, keys we do
// not know, the "chars"/"kernings" count lines, the second page listed first.
const char kTwoPages[] = "\xEF\xBB\xBF"
                         "info face=\"Test Sans Bold\" size=-32 bold=1 italic=0 charset=\"\" "
                         "unicode=1 stretchH=100 smooth=1 aa=1 padding=1,1,1,1 spacing=2,2 "
                         "outline=0\r\n"
                         "common lineHeight=38 base=30 scaleW=256 scaleH=128 pages=2 packed=0 "
                         "alphaChnl=1 redChnl=0 greenChnl=0 blueChnl=0\r\n"
                         "page id=1 file=\"test font_1.png\"\r\n"
                         "page id=0 file=\"test font_0.png\"\r\n"
                         "chars count=3\r\n"
                         "char id=65   x=10  y=20  width=18  height=22  xoffset=-1  yoffset=8  "
                         "xadvance=17  page=0  chnl=15 letter=\"A\"\r\n"
                         "char id=86\tx=0 y=0 width=16 height=22 xoffset=0 yoffset=8 "
                         "xadvance=16 page=1 chnl=15 letter=\"V\"\r\n"
                         "char id=-1 x=200 y=0 width=5 height=5 xoffset=0 yoffset=0 xadvance=5 "
                         "page=0 chnl=15\r\n"
                         "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 "
                         "page=0 chnl=15\r\n"
                         "char id=66 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 "
                         "page=7 chnl=15\r\n"
                         "kernings count=1\r\n"
                         "kerning first=65  second=86  amount=-3\r\n";

} // namespace

// Five char lines go in and three glyphs come out: the one with id -1 is dropped, and so is id 66,
// which names page 7 where only pages 0 and 1 exist.
TEST(BMFont, TwoPagesAndKerningAsWritten) {
    std::string error;
    auto font = BMFont::parse(kTwoPages, &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->face, "Test Sans Bold");
    // The sign is kept as written, so code that reads size has to expect negative values.
    EXPECT_EQ(font->size, -32);
    EXPECT_EQ(font->lineHeight, 38);
    EXPECT_EQ(font->base, 30);
    EXPECT_EQ(font->scaleW, 256);
    ASSERT_EQ(font->pages.size(), 2u);
    // Pages are indexed by their id and not by their place in the text, where page 1 comes first.
    EXPECT_EQ(font->pages[0], "test font_0.png");
    EXPECT_EQ(font->pages[1], "test font_1.png");

    const auto* a = font->glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->width, 18);
    EXPECT_EQ(a->height, 22);
    EXPECT_EQ(a->xoffset, -1);
    EXPECT_EQ(a->yoffset, 8);
    EXPECT_EQ(a->xadvance, 17);
    EXPECT_EQ(a->page, 0);
    ASSERT_NE(font->glyph('V'), nullptr);
    EXPECT_EQ(font->glyph('V')->page, 1);
    ASSERT_NE(font->glyph(' '), nullptr);
    EXPECT_EQ(font->glyph(' ')->xadvance, 8);
    EXPECT_EQ(font->glyph('B'), nullptr) << "a glyph on a page that does not exist is dropped";
    EXPECT_EQ(font->glyphs.size(), 3u);

    EXPECT_EQ(font->kerning('A', 'V'), -3);
    // Kerning belongs to the ordered pair, first then second; a pair that is not listed gives 0.
    EXPECT_EQ(font->kerning('V', 'A'), 0);
}

// The caller does not say which form it passes: the same parse call takes both. Id 48 is the
// character '0', and the kerning entry pairs that glyph with itself.
TEST(BMFont, XmlFormReadsLikeText) {
    const char xml[] = R"(<?xml version="1.0"?>
<font>
  <info face="X" size="20"/>
  <common lineHeight="24" base="19" scaleW="64" scaleH="64" pages="1"/>
  <pages><page id="0" file="x.png"/></pages>
  <chars count="1"><char id="48" x="1" y="2" width="3" height="4" xoffset="0" yoffset="5" xadvance="6" page="0" chnl="15"/></chars>
  <kernings count="1"><kerning first="48" second="48" amount="2"/></kernings>
</font>)";
    std::string error;
    auto font = BMFont::parse(xml, &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->lineHeight, 24);
    ASSERT_EQ(font->pages.size(), 1u);
    EXPECT_EQ(font->pages[0], "x.png");
    ASSERT_NE(font->glyph('0'), nullptr);
    EXPECT_EQ(font->glyph('0')->xadvance, 6);
    EXPECT_EQ(font->kerning('0', '0'), 2);
}

TEST(BMFont, UnusableFilesGiveAReason) {
    struct Case {
        const char* text;
        // A fragment the error text has to contain, so the wording around it can change without
        // breaking the case.
        const char* reason;
    };
    // Where several things are missing, the fragment also fixes which one is reported: the second
    // text has neither a common line nor a page, and the common line is the one named.
    const Case cases[] = {
        {"", "common"},
        {"info face=x\nchar id=65 x=0\n", "common"},
        {"common lineHeight=10 base=8\nchar id=65\n", "page"},
        {"common lineHeight=10\npage id=1 file=\"b.png\"\n", "page 0"},
        {"common lineHeight=10\npage id=0 file=\"\"\n", "page 0"},
        {"common lineHeight=10\npage id=99999999 file=\"a.png\"\n", "page id"},
        {"BMF\x03\x01\x02", "binary"},
        {"<font><common lineHeight=\"3\"/>", "line"},
        {"<other/>", "font"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a reason left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(BMFont::parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(BMFont, ToleratesOddLines) {
    // Unterminated quotes, stray '=', keys without values and huge numbers parse to
    // something bounded.
    const char text[] = "common lineHeight=99999999999999999999 base=\n"
                        "page id=0 file=\"a.png\n"
                        "char = id=70 x=-5 width=-3 xadvance=12 page=0 letter=\"\n"
                        "junk line here\n";
    std::string error;
    auto font = BMFont::parse(text, &error);
    ASSERT_TRUE(font) << error;
    // With no closing quote the value stops at the line break; otherwise the name would swallow
    // the char line below it.
    EXPECT_EQ(font->pages[0], "a.png");
    const auto* f = font->glyph('F');
    ASSERT_NE(f, nullptr);
    // The negative x and width come out as 0, whereas the first test keeps a negative xoffset of
    // -1.
    EXPECT_EQ(f->x, 0);
    EXPECT_EQ(f->width, 0);
    EXPECT_EQ(f->xadvance, 12);
    // The written number is larger than 64 bits can hold, so the test asks only for a positive
    // result and not for a particular limit.
    EXPECT_GT(font->lineHeight, 0);
}
