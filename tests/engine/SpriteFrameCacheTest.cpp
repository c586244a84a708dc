/*
 * Tests sprite atlases in two stages: first the parsing of property lists into frame descriptions,
 * with no renderer, then the frame cache loading atlases from disk and drawing them offscreen. The
 * drawing tests share a fixture that writes a small atlas image and two plists, one per format,
 * into a data folder and empties the cache before and after each test. The picture has a different
 * colour in each part that matters, so a wrong turn or mirroring shows in the pixels. The last
 * tests feed in damaged or absent files and check what is returned and logged.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using eng::AtlasInfo;
using eng::PropertyList;

namespace {

// Format 2 as the common packers write it (a rotated frame, a trimmed one, metadata with
// both texture names).
const char kFormat2[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>turned.png</key>
            <dict>
                <key>frame</key>
                <string>{{2,3},{8,4}}</string>
                <key>offset</key>
                <string>{0,0}</string>
                <key>rotated</key>
                <true/>
                <key>sourceColorRect</key>
                <string>{{0,0},{8,4}}</string>
                <key>sourceSize</key>
                <string>{8,4}</string>
            </dict>
            <key>trimmed.png</key>
            <dict>
                <key>frame</key>
                <string>{{ 12 , 0 }, { 5 , 6 }}</string>
                <key>offset</key>
                <string>{-1.5,2}</string>
                <key>rotated</key>
                <false/>
                <key>sourceColorRect</key>
                <string>{{1,0},{5,6}}</string>
                <key>sourceSize</key>
                <string>{10,10}</string>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key>
            <integer>2</integer>
            <key>realTextureFileName</key>
            <string>sheet-hd.png</string>
            <key>size</key>
            <string>{32,16}</string>
            <key>smartupdate</key>
            <string>$TexturePacker:SmartUpdate:0123$</string>
            <key>textureFileName</key>
            <string>sheet.png</string>
        </dict>
    </dict>
</plist>)";

// Format 3 uses other key names for the same facts. This sample has an alias, gives no texture
// name, and holds one frame whose rectangle contains a word where a number belongs.
const char kFormat3[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>a.png</key>
        <dict>
            <key>aliases</key>
            <array><string>a_copy.png</string></array>
            <key>spriteOffset</key>
            <string>{1,-1}</string>
            <key>spriteSize</key>
            <string>{6,3}</string>
            <key>spriteSourceSize</key>
            <string>{8,5}</string>
            <key>textureRect</key>
            <string>{{4,5},{6,3}}</string>
            <key>textureRotated</key>
            <true/>
        </dict>
        <key>broken.png</key>
        <dict>
            <key>textureRect</key>
            <string>{{4,5},{six,3}}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key>
        <integer>3</integer>
        <key>size</key>
        <string>{16,16}</string>
    </dict>
</dict>
</plist>)";

} // namespace

// Also covers the blanks inside the geometry strings of the trimmed frame.
TEST(AtlasParse, Format2FramesAndTextureName) {
    auto plist = PropertyList::parseDictionary(kFormat2, "ui/sheet.plist");
    std::string error;
    auto atlas = eng::parseAtlas(plist, "ui/sheet.plist", &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(atlas->format, 2);
    // With both names present realTextureFileName wins, and the folder of the plist is put in
    // front of it.
    EXPECT_EQ(atlas->textureFile, "ui/sheet-hd.png") << "realTextureFileName, next to the plist";
    ASSERT_EQ(atlas->frames.size(), 2u);
    // The plist lists turned.png first, yet it is expected at index 1: the frames follow their
    // names, not their place in the file.
    const auto& t = atlas->frames[1];
    EXPECT_EQ(t.name, "turned.png");
    EXPECT_TRUE(t.rotated);
    EXPECT_EQ(t.x, 2);
    EXPECT_EQ(t.y, 3);
    // For a rotated frame width and height stay those of the upright picture, 8 x 4, although it
    // takes up 4 x 8 pixels in the atlas.
    EXPECT_EQ(t.width, 8);
    EXPECT_EQ(t.height, 4);
    const auto& m = atlas->frames[0];
    EXPECT_EQ(m.name, "trimmed.png");
    EXPECT_FALSE(m.rotated);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(m.width, 5);
    EXPECT_EQ(m.height, 6);
    // The offset runs from the centre of the untrimmed picture to the centre of the kept part,
    // with y up. The kept part starts at (1,0) and is 5 x 6 in a 10 x 10 source: x is 1 + 2.5 - 5
    // = -1.5, y is 5 - 3 = 2.
    EXPECT_FLOAT_EQ(m.offsetX, -1.5f);
    EXPECT_FLOAT_EQ(m.offsetY, 2.0f);
    EXPECT_EQ(m.sourceWidth, 10);
    EXPECT_EQ(m.sourceHeight, 10);
}

TEST(AtlasParse, Format3FramesAliasesAndDefaultTexture) {
    auto plist = PropertyList::parseDictionary(kFormat3, "packs/hero.plist");
    std::string error;
    auto atlas = eng::parseAtlas(plist, "packs/hero.plist", &error);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->textureFile, "packs/hero.png") << "no texture name: the atlas name";
    ASSERT_EQ(atlas->frames.size(), 1u);
    // An unreadable frame does not fail the atlas. It is left out and named in the error text, so
    // a filled error can come with a usable result.
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    const auto& a = atlas->frames[0];
    EXPECT_TRUE(a.rotated);
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, 5);
    EXPECT_EQ(a.width, 6);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.offsetX, 1);
    EXPECT_EQ(a.offsetY, -1);
    EXPECT_EQ(a.sourceWidth, 8);
    EXPECT_EQ(a.sourceHeight, 5);
    // An alias is kept as a second name on its frame and does not become a frame of its own, so
    // the count above stays 1.
    ASSERT_EQ(a.aliases.size(), 1u);
    EXPECT_EQ(a.aliases[0], "a_copy.png");
}

// Format 0 stores plain numbers under separate keys. With no format entry in the metadata, the
// parser takes the atlas to be of this format.
TEST(AtlasParse, Format0AndTextureFileNameOnly) {
    eng::ValueMap frame{{"x", eng::Value(1)},
                        {"y", eng::Value(2)},
                        {"width", eng::Value(3)},
                        {"height", eng::Value(4)},
                        {"offsetX", eng::Value(0.5)},
                        {"offsetY", eng::Value(0)},
                        {"originalWidth", eng::Value(-6)},
                        {"originalHeight", eng::Value(8)}};
    eng::ValueMap plist{
        {"frames", eng::Value(eng::ValueMap{{"f", eng::Value(frame)}})},
        {"metadata", eng::Value(eng::ValueMap{{"textureFileName", eng::Value("img.png")}})}};
    auto atlas = eng::parseAtlas(plist, "top.plist");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->format, 0);
    // The plist path has no folder, so the texture name stays as it is.
    EXPECT_EQ(atlas->textureFile, "img.png");
    ASSERT_EQ(atlas->frames.size(), 1u);
    // The source width is given as -6 and comes out as 6: the sign is dropped.
    EXPECT_EQ(atlas->frames[0].sourceWidth, 6);
    EXPECT_EQ(atlas->frames[0].height, 4);
}

TEST(AtlasParse, NotAnAtlas) {
    std::string error;
    // An empty dictionary is what an unreadable plist yields, so this is also the path of a broken
    // file. The error names the key that was not found.
    EXPECT_FALSE(eng::parseAtlas({}, "x.plist", &error));
    EXPECT_NE(error.find("frames"), std::string::npos);
    eng::ValueMap future{{"frames", eng::Value(eng::ValueMap{})},
                         {"metadata", eng::Value(eng::ValueMap{{"format", eng::Value(9)}})}};
    // An unknown format is refused as a whole, even with a valid but empty frames dictionary, and
    // the message carries the number.
    EXPECT_FALSE(eng::parseAtlas(future, "x.plist", &error));
    EXPECT_NE(error.find("format 9"), std::string::npos);
}

// The parser returns how many numbers it read, and -1 for bad text or for more numbers than the
// array holds. Empty text is no error and gives 0, so callers that need a set count must compare
// with it.
TEST(AtlasParse, GeometryStrings) {
    float v[4];
    EXPECT_EQ(eng::parseGeometryNumbers("{{1,2},{3,4}}", v, 4), 4);
    EXPECT_EQ(v[3], 4);
    EXPECT_EQ(eng::parseGeometryNumbers(" { -1.5 , 2e1 } ", v, 4), 2);
    EXPECT_EQ(v[0], -1.5f);
    EXPECT_EQ(v[1], 20.0f);
    // Five numbers for four places are rejected, not cut down to the first four.
    EXPECT_EQ(eng::parseGeometryNumbers("{1,2,3,4,5}", v, 4), -1);
    EXPECT_EQ(eng::parseGeometryNumbers("{1;2}", v, 4), -1);
    EXPECT_EQ(eng::parseGeometryNumbers("", v, 4), 0);
}

// --- The cache on a real (offscreen) renderer -------------------------------------------

namespace {

constexpr eng::Color4B kGreen{0, 255, 0, 255};
constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kBlue{0, 0, 255, 255};
// Fills the atlas around the picture, so grey on screen would mean that texels outside the frame
// were drawn.
constexpr eng::Color4B kGrey{90, 90, 90, 255};

// The upright picture, 40 x 20: top-left quarter green, bottom-left red, right half blue.
eng::Color4B upright(int ux, int uy) {
    // uy counts down from the top. With the halves and quarters coloured this way, a mirrored,
    // upside-down or sideways picture gives a wrong colour at one of the tested points at least.
    if (ux >= 20) {
        return kBlue;
    }
    return uy < 10 ? kGreen : kRed;
}

// A 64 x 64 atlas holding the picture turned 90 degrees clockwise at (8, 4): stored pixel
// (sx, sy) of the 20 x 40 region shows upright pixel (sy, 19 - sx).
void writeAtlasImage(const std::string& path) {
    eng::Image img = eng::Image::filled(64, 64, kGrey);
    for (int sy = 0; sy < 40; ++sy) {
        for (int sx = 0; sx < 20; ++sx) {
            // The stored top-left pixel (0, 0) takes upright (0, 19), the red bottom-left corner,
            // and the stored top-right (19, 0) takes upright (0, 0), the green one. That is a
            // clockwise quarter turn.
            eng::Color4B c = upright(sy, 19 - sx);
            // Byte offset in a row-by-row image of four bytes per pixel: the region's first pixel
            // lies at (4 * 64 + 8) * 4 = 1056.
            size_t i = (static_cast<size_t>(4 + sy) * 64 + static_cast<size_t>(8 + sx)) * 4;
            img.rgba[i] = c.r;
            img.rgba[i + 1] = c.g;
            img.rgba[i + 2] = c.b;
            img.rgba[i + 3] = c.a;
        }
    }
    // A failed ASSERT returns from this function only, which is why the function has to return
    // void; the caller carries on.
    ASSERT_TRUE(img.savePng(path));
}

void writeText(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded right away. Binary mode writes the bytes unchanged, which the cut PNG below needs.
    std::ofstream(path, std::ios::binary) << text;
}

// Builds a format 2 plist around the given texture name. The rectangle of pic.png has the upright
// size 40 x 20 although the stored region is 20 x 40. The frame outside.png would reach to 60 + 10
// = 70 in an image 64 pixels wide.
std::string format2Rotated(const char* texture) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>pic.png</key><dict>
    <key>frame</key><string>{{8,4},{40,20}}</string>
    <key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/>
    <key>sourceColorRect</key><string>{{0,0},{40,20}}</string>
    <key>sourceSize</key><string>{40,20}</string>
  </dict>
  <key>outside.png</key><dict>
    <key>frame</key><string>{{60,60},{10,10}}</string>
    <key>rotated</key><false/>
  </dict>
</dict>
<key>metadata</key><dict>
  <key>format</key><integer>2</integer>
  <key>textureFileName</key><string>)") +
           texture + R"(</string>
</dict></dict></plist>)";
}

// The same picture described in format 3. It names no texture, so the image must share the plist's
// base name, which is why SetUp() writes a hero.png.
const char kFormat3Rotated[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>pic.png</key><dict>
    <key>aliases</key><array/>
    <key>spriteOffset</key><string>{0,0}</string>
    <key>spriteSize</key><string>{40,20}</string>
    <key>spriteSourceSize</key><string>{40,20}</string>
    <key>textureRect</key><string>{{8,4},{40,20}}</string>
    <key>textureRotated</key><true/>
  </dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>3</integer></dict>
</dict></plist>)";

using bulwark::test::LogCapture;

// Compares colours channel by channel and accepts differences of up to 39; alpha is ignored.
bool near(eng::Color4B a, eng::Color4B b) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) < 40 && d(a.g, b.g) < 40 && d(a.b, b.b) < 40;
}

// Fixture for the tests that load real files. The Headless member is built before SetUp() runs,
// which takes the data folder from it.
class SpriteFrameCacheDraw : public ::testing::Test {
protected:
    void SetUp() override {
        dir = h.dataDir() + "atlas/";
        std::filesystem::create_directories(dir);
        // With the data folder as a search path, the tests can name files relative to it, as in
        // atlas/sheet.plist.
        eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
        writeAtlasImage(dir + "sheet.png");
        writeAtlasImage(dir + "hero.png");
        writeText(dir + "sheet.plist", format2Rotated("sheet.png"));
        writeText(dir + "hero.plist", kFormat3Rotated);
        // The cache is a singleton shared by all tests in the process, so frames left by another
        // one must go before the first lookup.
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    // Runs before the Headless member is destroyed, so the cache lets go of its frames while that
    // is still there.
    void TearDown() override { eng::SpriteFrameCache::getInstance()->removeSpriteFrames(); }

    bulwark::test::Headless h;
    std::string dir;
};

} // namespace

TEST_F(SpriteFrameCacheDraw, RotatedFramesOfBothFormatsDrawUpright) {
    for (const char* plist : {"atlas/sheet.plist", "atlas/hero.plist"}) {
        SCOPED_TRACE(plist);
        auto* cache = eng::SpriteFrameCache::getInstance();
        // Both atlases define pic.png, so without this the second pass could find the frame of the
        // first.
        cache->removeSpriteFrames();
        LogCapture log;
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        eng::SpriteFrame frame = cache->spriteFrameByName("pic.png");
        ASSERT_TRUE(frame.valid());
        EXPECT_TRUE(frame.rotated);
        // The size is the upright one. If width and height were swapped along with the stored
        // region, this would read 20 x 40.
        EXPECT_EQ(frame.originalSize, eng::Size(40, 20));

        eng::Scene* scene = eng::Scene::create();
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 20));
        sprite->setPosition(400, 240);
        // Four screen units per picture pixel put the sampled points well inside the colour areas,
        // away from blended edges.
        sprite->setScale(4);
        scene->addChild(sprite);
        h.run(scene);
        h.step(1);
        eng::Image img = h.frame();
        if (getenv("DUMP"))
            h.savePng("/tmp/ec/rot.png");
        // On screen the picture spans x 320 … 480, y 200 … 280 (y up).
        EXPECT_TRUE(near(img.pixelAtDesign(340, 270), kGreen)) << "top left";
        // Worked back, x = 340 is column (340 - 320) / 4 = 5 and y = 210 is row (280 - 210) / 4 =
        // 17.5 from the top, in the red quarter. The green sample at y = 270 is row 2.5.
        EXPECT_TRUE(near(img.pixelAtDesign(340, 210), kRed)) << "bottom left";
        EXPECT_TRUE(near(img.pixelAtDesign(460, 270), kBlue)) << "top right";
        EXPECT_TRUE(near(img.pixelAtDesign(460, 210), kBlue)) << "bottom right";
        EXPECT_FALSE(near(img.pixelAtDesign(300, 240), kGrey)) << "nothing of the atlas outside";
    }
}

TEST_F(SpriteFrameCacheDraw, FramesOutsideTheImageAreLeftOutAndNamed) {
    LogCapture log;
    auto* cache = eng::SpriteFrameCache::getInstance();
    // Loading succeeds although one frame reaches beyond the image: that frame is dropped with one
    // log line naming it, and the others stay usable.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas/sheet.plist"));
    EXPECT_TRUE(cache->hasSpriteFrame("pic.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("outside.png"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("outside.png"), std::string::npos) << log.lines[0];
    eng::Sprite* named = eng::Sprite::createWithSpriteFrameName("pic.png");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->isFrameDisplayed(cache->spriteFrameByName("pic.png")));
    // A sprite for an unknown frame name is a null pointer, not an empty sprite, and adds a second
    // log line.
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("outside.png"), nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("sheet.plist"), std::string::npos) << "names the atlases loaded";
    log.lines.clear();
    // Loading again changes nothing and logs nothing.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("atlas/sheet.plist"));
    EXPECT_TRUE(log.lines.empty());
}

// Loading returns false for each kind of unusable atlas: no file, malformed XML, an absent image,
// and a valid plist that holds no frames.
TEST_F(SpriteFrameCacheDraw, UnusableAtlasesLogOneLineEach) {
    writeText(dir + "broken.plist", "<plist><dict><key>frames</key>");
    writeText(dir + "noimage.plist", format2Rotated("absent.png"));
    writeText(dir + "noframes.plist", "<plist><dict><key>a</key><true/></dict></plist>");
    struct Case {
        const char* plist;
        const char* mention;
    };
    // The expected word is what helps to find the cause: for the absent image that is the
    // texture's name, not the plist's.
    const Case cases[] = {
        {"atlas/missing.plist", "missing.plist"},
        {"atlas/broken.plist", "broken.plist"},
        {"atlas/noimage.plist", "absent.png"},
        {"atlas/noframes.plist", "frames"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the lines of one atlas from satisfying the check of
        // the next.
        LogCapture log;
        EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.plist))
            << c.plist;
        ASSERT_GE(log.lines.size(), 1u) << c.plist;
        bool named = false;
        for (const auto& l : log.lines) {
            named = named || l.find(c.mention) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.plist;
    }
    LogCapture log;
    // An unknown name yields a frame that is not valid(), so callers test the result before using
    // it. Asking twice logs once.
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->spriteFrameByName("nope.png").valid());
    EXPECT_FALSE(eng::SpriteFrameCache::getInstance()->spriteFrameByName("nope.png").valid());
    ASSERT_EQ(log.lines.size(), 1u) << "a missing frame is logged once";
    EXPECT_NE(log.lines[0].find("nope.png"), std::string::npos);
}

TEST_F(SpriteFrameCacheDraw, BrokenFilesAreReportedOnceHoweverOftenTheyAreLoaded) {
    std::string png;
    {
        std::ifstream in(dir + "sheet.png", std::ios::binary);
        // Copies the raw bytes of the whole file; the empty braces stand for the end-of-stream
        // iterator.
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half of a good PNG keeps its opening bytes but lacks image data, so the file exists and is
    // found but cannot be decoded.
    writeText(dir + "truncated.png", png.substr(0, png.size() / 2));
    writeText(dir + "broken.plist", "<plist><dict><key>frames</key>");
    writeText(dir + "noimage.plist", format2Rotated("absent.png"));
    // Differs from noimage.plist in that its texture is there, so the failure comes from decoding
    // and not from the search.
    writeText(dir + "badimage.plist", format2Rotated("truncated.png"));
    // Reaches the same broken files by several routes: the texture cache, a sprite, the frame
    // cache and the plist reader. Each must report failure on every call, even when it no longer
    // logs.
    auto loadAll = [] {
        auto* frames = eng::SpriteFrameCache::getInstance();
        EXPECT_EQ(eng::TextureCache::getInstance()->addImage("atlas/truncated.png"), nullptr);
        EXPECT_EQ(eng::Sprite::create("atlas/truncated.png"), nullptr);
        EXPECT_FALSE(frames->addSpriteFramesWithFile("atlas/broken.plist"));
        EXPECT_FALSE(frames->addSpriteFramesWithFile("atlas/noimage.plist"));
        EXPECT_FALSE(frames->addSpriteFramesWithFile("atlas/badimage.plist"));
        // Malformed XML gives an empty dictionary, not the part that was read before the error.
        EXPECT_TRUE(eng::PropertyList::readDictionary("atlas/broken.plist").empty());
    };
    LogCapture log;
    loadAll();
    // A copy of the lines after the first round; comparing whole lists later catches a changed
    // line as well as an added one.
    const std::vector<std::string> first = log.lines;
    EXPECT_GE(first.size(), 4u);
    // Two hundred more rounds stand for a game that asks for the same broken asset again and
    // again.
    for (int i = 0; i < 200; ++i) {
        loadAll();
    }
    EXPECT_EQ(log.lines, first) << "later loads log nothing more";
}
