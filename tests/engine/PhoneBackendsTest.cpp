// The phone's image codec (libpng, libjpeg) and font renderer (FreeType) against the desktop's
// SDL ones on the real content: the same pixels, the same lines and fonts; and bad bytes.

#include "engine/Image.h"
#include "engine/backend/phone/PhoneFont.h"
#include "engine/backend/phone/PhoneImage.h"
#include "engine/backend/sdl/SdlFont.h"
#include "engine/backend/sdl/SdlImage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Only joins the path and does not look for the file, so it also serves for a name that does not
// exist.
std::string contentFile(const std::string& name) {
    return std::string(BULWARK_TEST_BUILD_DIR) + "/content/" + name;
}

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty vector, not an error, so callers check the size.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The largest difference of any channel between two images of one size.
int largestDifference(const eng::Image& a, const eng::Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return worst;
}

TEST(PhoneImage, DecodesTheContentAsTheDesktopDoes) {
    struct Case {
        const char* file;
        int tolerance; // JPEG decoders may round differently
    };
    // PNG is lossless and must match exactly. For JPEG each channel may be off by 2: 100 against
    // 102 passes, 100 against 103 fails.
    const Case cases[] = {
        {"fire.png", 0},       {"npc_hpp_top.png", 0}, {"arial-unicode-26.png", 0},
        {"level_bg_0.jpg", 2}, {"level_bg_4.jpg", 2},
    };
    eng::phone::PhoneImage phone;
    for (const Case& c : cases) {
        eng::Image ours, desktop;
        std::string error;
        ASSERT_TRUE(phone.loadFile(contentFile(c.file), ours, error)) << c.file << ": " << error;
        ASSERT_TRUE(eng::sdl::loadImageFile(contentFile(c.file), desktop, error)) << c.file;
        ASSERT_EQ(ours.width, desktop.width) << c.file;
        ASSERT_EQ(ours.height, desktop.height) << c.file;
        ASSERT_EQ(ours.rgba.size(), desktop.rgba.size()) << c.file;
        EXPECT_LE(largestDifference(ours, desktop), c.tolerance) << c.file;
    }
}

TEST(PhoneImage, RefusesBadBytesWithAnError) {
    const std::vector<std::uint8_t> png = bytesOf(contentFile("fire.png"));
    const std::vector<std::uint8_t> jpeg = bytesOf(contentFile("level_bg_0.jpg"));
    // Shows that the file was found and is long enough for the cuts at 40 and 60 bytes below.
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpeg.size(), 100u);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> damagedPng = png;
    // The signature and IHDR chunk take the first 33 bytes, so starting at 40 leaves the header
    // whole and the failure has to come from what follows. XOR with a nonzero value changes every
    // byte it touches.
    for (size_t i = 40; i < damagedPng.size(); i += 7) {
        damagedPng[i] ^= 0x5A;
    }
    const Case cases[] = {
        {"nothing", {}},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"a PNG cut after its header", {png.begin(), png.begin() + 40}},
        {"a PNG with damaged data", damagedPng},
        {"a JPEG cut after its header", {jpeg.begin(), jpeg.begin() + 60}},
        {"a JPEG signature alone", {0xFF, 0xD8, 0xFF}},
    };
    eng::phone::PhoneImage phone;
    for (const Case& c : cases) {
        // Made anew for each case, so that neither an error nor a picture from the case before can
        // satisfy the checks.
        eng::Image out;
        std::string error;
        EXPECT_FALSE(phone.decode(c.bytes.data(), c.bytes.size(), out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(out.valid()) << c.what;
    }
    eng::Image out;
    std::string error;
    EXPECT_FALSE(phone.loadFile(contentFile("no-such-file.png"), out, error));
    EXPECT_NE(error.find("no-such-file.png"), std::string::npos) << error;
}

TEST(PhoneImage, WritesPngsThatReadBackTheSame) {
    bulwark::test::TempFolder folder("bulwark-phone-png");
    // At alpha 128 a change to premultiplied colour on one side only would show: 200 would come
    // back as about 100.
    eng::Image image = eng::Image::filled(5, 3, {10, 200, 30, 128});
    // In a picture of one colour, flipped or shifted pixels would read back equal; a marked corner
    // gives them away.
    image.rgba[0] = 255; // one pixel unlike the others
    eng::phone::PhoneImage phone;
    std::string error;
    const std::string path = folder.path().string() + "/out.png";
    ASSERT_TRUE(phone.savePng(image, path, error)) << error;
    eng::Image back;
    ASSERT_TRUE(phone.loadFile(path, back, error)) << error;
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgba, image.rgba);
    // An empty image and a path whose folder does not exist must both be reported as failures.
    EXPECT_FALSE(phone.savePng(eng::Image{}, folder.path().string() + "/empty.png", error));
    EXPECT_FALSE(phone.savePng(image, folder.path().string() + "/no/such/folder/x.png", error));
}

TEST(PhoneFont, LaysTextOutInTheSameLinesAndFontsAsTheDesktop) {
    struct Case {
        const char* text;
        int boxWidth;
        eng::TextAlign align;
    };
    // Between them the rows cover a plain line, a text given a box 200 wide, and multi-byte UTF-8
    // with a line break of its own, each with a different alignment.
    const Case cases[] = {
        {"Tap the soldier to fire", 0, eng::TextAlign::Left},
        {"Kill every soldier of the level to win the battle and earn coins", 200,
         eng::TextAlign::Center},
        {"It\xE2\x80\x99s \xE4\xB8\xAD\xE6\x96\x87\nsecond line", 0, eng::TextAlign::Right},
    };
    eng::phone::PhoneFont phone;
    for (const Case& c : cases) {
        eng::TextRequest r;
        r.font = "Arial";
        r.size = 20;
        r.text = c.text;
        r.boxWidth = c.boxWidth;
        r.align = c.align;
        eng::TextBitmap ours, desktop;
        ASSERT_TRUE(phone.renderText(r, ours)) << c.text;
        ASSERT_TRUE(eng::sdl::renderText(r, desktop)) << c.text;
        EXPECT_EQ(ours.lineCount, desktop.lineCount) << c.text;
        // The two renderers may measure slightly differently, so widths may differ by 3 while line
        // and glyph counts must be equal.
        EXPECT_NEAR(ours.width, desktop.width, 3) << c.text;
        // Has to hold before the loop, which uses one index for both lists.
        ASSERT_EQ(ours.glyphs.size(), desktop.glyphs.size()) << c.text;
        for (size_t i = 0; i < ours.glyphs.size(); ++i) {
            EXPECT_EQ(ours.glyphs[i].line, desktop.glyphs[i].line) << c.text << " glyph " << i;
            EXPECT_EQ(ours.glyphs[i].fontFile, desktop.glyphs[i].fontFile) << c.text;
        }
        long ink = 0;
        // Starts at 3 and steps by 4 to visit the alpha bytes alone, counting pixels more than
        // half opaque.
        for (size_t i = 3; i < ours.rgba.size(); i += 4) {
            ink += ours.rgba[i] > 128;
        }
        // Matching layout numbers would not reveal a blank bitmap. This asks for over 20 solid
        // pixels a glyph on average, so 10 glyphs need at least 201.
        EXPECT_GT(ink, 20 * static_cast<long>(ours.glyphs.size())) << c.text;
    }
}

} // namespace
