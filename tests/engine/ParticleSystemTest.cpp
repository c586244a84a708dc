/*
 * Tests particle effects from their settings up to the pixels they draw. Property list text or a
 * hand-filled ParticleConfig becomes a ParticleSystem, which is put in a scene, stepped by the
 * Headless harness and sampled at the emitter. The later tests build PNG, TIFF, zlib, gzip and
 * base64 data in memory, write it into .plist files and check which image source wins, how
 * textures are shared and what is logged for damaged data. Files go to the harness's data
 * directory, which must be a search path before an effect is created by its relative name.
 */
#include "engine/ParticleSystem.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using eng::ParticleConfig;

// Each value differs from its neighbours where it matters, so a key read into the wrong field
// shows up. The finish size of -1 has to come through unchanged, and the blend pair given here
// must not count as additive.
TEST(ParticleConfig, ReadsDesignerKeys) {
    const char text[] = R"(<plist version="1.0"><dict>
        <key>maxParticles</key><real>50</real>
        <key>duration</key><real>0.5</real>
        <key>emitterType</key><real>0</real>
        <key>angle</key><real>90</real>
        <key>angleVariance</key><real>10</real>
        <key>speed</key><real>100</real>
        <key>speedVariance</key><real>5</real>
        <key>particleLifespan</key><real>2</real>
        <key>particleLifespanVariance</key><real>0.25</real>
        <key>gravityx</key><real>0</real>
        <key>gravityy</key><real>-50</real>
        <key>radialAcceleration</key><real>3</real>
        <key>tangentialAcceleration</key><real>-4</real>
        <key>startParticleSize</key><real>16</real>
        <key>finishParticleSize</key><real>-1</real>
        <key>startColorRed</key><real>1</real>
        <key>startColorGreen</key><real>0.5</real>
        <key>startColorBlue</key><real>0.25</real>
        <key>startColorAlpha</key><real>1</real>
        <key>finishColorAlpha</key><real>0</real>
        <key>blendFuncSource</key><integer>770</integer>
        <key>blendFuncDestination</key><integer>771</integer>
        <key>textureFileName</key><string>spark.png</string>
        <key>maxRadius</key><real>nan</real>
    </dict></plist>)";
    std::string error;
    auto c = ParticleConfig::fromDictionary(eng::PropertyList::parseDictionary(text, "p"), &error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->maxParticles, 50);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Gravity);
    EXPECT_FLOAT_EQ(c->angle, 90);
    EXPECT_FLOAT_EQ(c->gravityY, -50);
    EXPECT_FLOAT_EQ(c->life, 2);
    // 50 particles over a life of 2 seconds give 25 per second.
    EXPECT_FLOAT_EQ(c->emissionRate, 25) << "no emissionRate: maxParticles / life";
    EXPECT_FLOAT_EQ(c->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c->endColor.a, 0);
    EXPECT_FLOAT_EQ(c->endSize, -1);
    EXPECT_FALSE(c->additive());
    EXPECT_EQ(c->textureFile, "spark.png");
    EXPECT_EQ(c->startRadius, 0) << "non-finite numbers read as their default";
}

TEST(ParticleConfig, RejectsAndClamps) {
    std::string error;
    EXPECT_FALSE(ParticleConfig::fromDictionary({}, &error));
    EXPECT_NE(error.find("maxParticles"), std::string::npos);
    // 1e12 does not fit in a 32-bit int, so the limit has to be applied to the number before it is
    // narrowed. The negative lifespan becomes 0, and the derived rate must then be 0 too, not a
    // division by zero.
    eng::ValueMap huge{{"maxParticles", eng::Value(1e12)},
                       {"particleLifespan", eng::Value(-3.0)},
                       {"emitterType", eng::Value(1)}};
    auto c = ParticleConfig::fromDictionary(huge, &error);
    ASSERT_TRUE(c);
    EXPECT_LE(c->maxParticles, 10000);
    EXPECT_EQ(c->life, 0);
    EXPECT_EQ(c->emissionRate, 0);
    EXPECT_EQ(c->emitter, ParticleConfig::Emitter::Radial);
    EXPECT_TRUE(c->additive()) << "no blend keys: the designer's additive default";
}

TEST(ParticleSystem, EmitsThenRemovesItselfWhenFinished) {
    bulwark::test::Headless h;
    ParticleConfig c;
    // Emission at 60 per second for 0.25 seconds makes about 15 particles, well below the limit of
    // 40, so the duration and not the limit ends it. Each particle then lives 0.3 seconds, which
    // leaves a span where the system is inactive but still has something to draw.
    c.maxParticles = 40;
    c.duration = 0.25f;
    c.emissionRate = 60;
    c.life = 0.3f;
    c.startSize = 12;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 0};
    c.speed = 50;
    c.angleVar = 180;
    // The Ref keeps the system alive after it has left the scene, so its parent and particle count
    // can still be read at the end.
    eng::Ref<eng::ParticleSystem> ps = eng::ParticleSystem::createWithConfig(c);
    ASSERT_TRUE(ps);
    ps->setAutoRemoveOnFinish(true);
    ps->setBlendAdditive(false);
    EXPECT_FALSE(ps->isBlendAdditive());
    ps->setPosition(400, 240);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(ps.get());
    h.run(scene);
    h.step(6);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 3u);
    EXPECT_GT(h.frame().pixelAtDesign(400, 240).r, 60) << "particles are drawn at the emitter";
    ASSERT_TRUE(h.runUntil([&] { return !ps->isActive(); }, 30)) << "stops after its duration";
    // Emission has stopped, but the last particles are still fading, so removal must not have
    // happened yet.
    EXPECT_EQ(ps->getParent(), scene);
    ASSERT_TRUE(h.runUntil([&] { return ps->getParent() == nullptr; }, 40))
        << "leaves once the last particle died";
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST(ParticleSystem, FromAFileWithItsImageOrTheCallersTexture) {
    bulwark::test::Headless h;
    // The search path lets the effects below be named as "fx/..." relative to the data directory.
    eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
    std::filesystem::create_directories(h.dataDir() + "fx");
    ASSERT_TRUE(eng::Image::filled(8, 8, {255, 255, 255, 255}).savePng(h.dataDir() + "fx/dot.png"));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it. The image is named without its folder and has to be found beside
    // the property list. With no emissionRate, 30 particles over 1 second give the 30 expected
    // below; with no blend keys the effect is additive.
    std::ofstream(h.dataDir() + "fx/burst.plist") << R"(<plist version="1.0"><dict>
        <key>maxParticles</key><integer>30</integer>
        <key>duration</key><real>-1</real>
        <key>particleLifespan</key><real>1</real>
        <key>startParticleSize</key><real>8</real>
        <key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>
        <key>sourcePositionx</key><real>160</real><key>sourcePositiony</key><real>100</real>
        <key>textureFileName</key><string>dot.png</string>
    </dict></plist>)";
    // The text stops inside the dictionary, so this file exists but cannot be parsed. It must give
    // null just like the file that does not exist.
    std::ofstream(h.dataDir() + "fx/junk.plist") << "<plist><dict><key>x</key>";
    eng::ParticleSystem* ps = eng::ParticleSystem::create("fx/burst.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr) << "the image next to the file";
    EXPECT_EQ(ps->getPosition(), eng::Vec2(160, 100));
    EXPECT_TRUE(ps->isBlendAdditive());
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 30);
    eng::Ref<eng::Texture2D> other =
        eng::Texture2D::createWithImage(eng::Image::filled(30, 31, {0, 0, 0, 255}));
    ps->setTextureWithRect(other.get(), eng::Rect(0, 0, 30, 31));
    EXPECT_EQ(ps->getTexture(), other.get());
    EXPECT_EQ(eng::ParticleSystem::create("fx/junk.plist"), nullptr);
    EXPECT_EQ(eng::ParticleSystem::create("fx/none.plist"), nullptr);
}

TEST(ParticleConfig, EmbeddedImageTextIsBounded) {
    std::string error;
    // Four base64 characters carry three bytes, so 22 Mi characters stand for 16.5 MiB, just over
    // the limit.
    EXPECT_FALSE(eng::decodeTextureImageData(std::string(22u << 20, 'A'), &error));
    EXPECT_NE(error.find("decodes to more than 16 MiB"), std::string::npos) << error;
}

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector, because the iterator is at its end from the
// start.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The bytes of a PNG file of one colour, written by the engine.
Bytes pngOf(const bulwark::test::Headless& h, eng::Color4B c) {
    // Every call overwrites the same file, which is fine because the bytes are returned and not
    // the path.
    std::string path = h.dataDir() + "embedded-source.png";
    EXPECT_TRUE(eng::Image::filled(8, 8, c).savePng(path));
    return readFile(path);
}

// The bytes of an uncompressed 8x8 RGB TIFF file of one colour.
Bytes tiffOf(eng::Color4B c) {
    Bytes b;
    // Both helpers append the low byte first, matching the "II" byte order mark written below. u32
    // is built from two u16 calls, low half first.
    auto u16 = [&](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    // The header takes 8 bytes, the entry count 2, the nine entries 12 each and the next-directory
    // offset 4, so the bit depths start at 122. They are three 2-byte numbers, which puts the
    // pixels at 128. Adding or removing an entry changes both offsets, and the 9 in the sum must
    // follow.
    const uint32_t bitsAt = 8 + 2 + 9 * 12 + 4, pixelsAt = bitsAt + 6;
    b = {'I', 'I'};
    u16(42);
    u32(8);
    u16(9);
    // tag, type (3 short, 4 long), value
    const uint32_t entries[9][3] = {{256, 3, 8}, {257, 3, 8}, {258, 3, bitsAt},
                                    {259, 3, 1}, {262, 3, 2}, {273, 4, pixelsAt},
                                    {277, 3, 3}, {278, 3, 8}, {279, 4, 8 * 8 * 3}};
    for (const auto& e : entries) {
        u16(e[0]);
        u16(e[1]);
        // Tag 258 holds one number for each of the three channels. Three shorts need 6 bytes and
        // do not fit the entry's 4-byte value field, so that field holds their offset, bitsAt,
        // instead. The other entries have a single value stored in place; writing a short as a
        // 32-bit little-endian number leaves it in the first two bytes, where a reader looks for
        // it.
        u32(e[0] == 258 ? 3 : 1);
        u32(e[2]);
    }
    // A next-directory offset of zero marks this directory as the last.
    u32(0);
    u16(8), u16(8), u16(8);
    for (int i = 0; i < 8 * 8; ++i) {
        b.insert(b.end(), {c.r, c.g, c.b});
    }
    return b;
}

// windowBits 15 + 16 writes gzip, 15 zlib.
Bytes deflated(const Bytes& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is requested after deflateInit2 because it depends on the chosen settings and
    // wrapper. With that much room a single deflate call with Z_FINISH can take all the input and
    // must return Z_STREAM_END.
    Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())));
    // The cast only satisfies the type of next_in; deflate reads the input and does not change it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case, so it is cut to the bytes really written. Trailing
    // zeros would otherwise become part of the encoded data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}
Bytes gzipped(const Bytes& in) {
    return deflated(in, 15 + 16);
}

// Base64 with a line break and indentation every `wrap` characters (0: one line), as the
// designer tools lay it out in the property list.
std::string base64(const Bytes& in, size_t wrap = 0) {
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes make a 24-bit number, which is written as four 6-bit digits. A short last group
    // is filled with zero bits and '=': the five bytes of "hello" give one full group and one of
    // two bytes, so "aGVsbG8=".
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t n = uint32_t{in[i]} << 16;
        if (i + 1 < in.size()) {
            n |= uint32_t{in[i + 1]} << 8;
        }
        if (i + 2 < in.size()) {
            n |= in[i + 2];
        }
        out += a[n >> 18 & 63];
        out += a[n >> 12 & 63];
        out += i + 1 < in.size() ? a[n >> 6 & 63] : '=';
        out += i + 2 < in.size() ? a[n & 63] : '=';
    }
    if (wrap == 0) {
        return out;
    }
    std::string wrapped;
    // The last piece gets a line break and tabs as well, so wrapped text also ends in white space
    // that the decoder must skip.
    for (size_t i = 0; i < out.size(); i += wrap) {
        wrapped += out.substr(i, wrap) + "\n\t\t";
    }
    return wrapped;
}

// A still effect of a few big squares at (400, 240), blended normally, so the pixel there is
// the texture's colour.
void writeEffect(const std::string& path, const std::string& textureName, const std::string& data) {
    // At 60 particles per second all four exist within a few frames, and their life of 10 seconds
    // outlasts the test. Equal start and finish values, with every colour channel at 1, keep size
    // and tint constant. The name and the data are inserted without escaping, so neither may
    // contain '<' or '&'; base64 text has neither.
    std::ofstream(path) << R"(<plist version="1.0"><dict>
        <key>maxParticles</key><integer>4</integer>
        <key>particleLifespan</key><real>10</real>
        <key>emissionRate</key><real>60</real>
        <key>startParticleSize</key><real>40</real>
        <key>finishParticleSize</key><real>40</real>
        <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
        <key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
        <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
        <key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
        <key>blendFuncSource</key><integer>770</integer>
        <key>blendFuncDestination</key><integer>771</integer>
        <key>sourcePositionx</key><real>400</real><key>sourcePositiony</key><real>240</real>
        <key>textureFileName</key><string>)"
                        << textureName << R"(</string>
        <key>textureImageData</key><string>)"
                        << data << R"(</string>
    </dict></plist>)";
}

// Fixture that gives each test its own harness and collects the engine's log lines in logs, so a
// test can require silence or exactly one message.
class EmbeddedImage : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
        std::filesystem::create_directories(h.dataDir() + "fx");
        eng::resetLogOnce();
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    // The sink captures this, so it must be removed before the fixture goes away. Members are
    // destroyed in reverse order, logs before h, and a line logged while h shuts down would
    // otherwise be added to a dead vector.
    void TearDown() override { eng::setLogSink(nullptr); }

    // The colour drawn at the emitter a few frames after the system starts.
    eng::Color4B drawn(eng::ParticleSystem* ps) {
        // Each call builds a new scene holding only the given system.
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(ps);
        h.run(scene);
        h.step(4);
        return h.frame().pixelAtDesign(400, 240);
    }

    bulwark::test::Headless h;
    std::vector<std::string> logs;
};

} // namespace

TEST_F(EmbeddedImage, DrawsTheImageAndSharesItBetweenSystemsOfOneFile) {
    using bulwark::test::near;
    const eng::Color4B colour{40, 200, 90, 255};
    const Bytes png = pngOf(h, colour);
    struct Case {
        const char* name;
        std::string data;
    };
    // The same colour arrives through four encodings, wrapped at 64 or 76 characters or on one
    // line, so the decoder has to recognise the container from the bytes and not from the ".png"
    // name.
    const Case cases[] = {
        {"gzip", base64(gzipped(png), 64)},
        {"zlib", base64(deflated(png, 15))},
        {"plain", base64(png, 76)},
        {"tiff", base64(gzipped(tiffOf(colour)), 64)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string("fx/") + c.name + ".plist";
        // No image file with this name is written, so the embedded data is the only source. The
        // name still matters: it becomes the cache key checked below.
        writeEffect(h.dataDir() + file, std::string(c.name) + ".png", c.data);
        eng::Ref<eng::ParticleSystem> ps = eng::ParticleSystem::create(file);
        ASSERT_TRUE(ps);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
        eng::Color4B got = drawn(ps.get());
        EXPECT_TRUE(near(got, colour)) << got;
        // ps still holds the texture here, so the second system must get that very object and not
        // another decoded copy.
        eng::Ref<eng::ParticleSystem> again = eng::ParticleSystem::create(file);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->getTexture(), ps->getTexture());
        EXPECT_EQ(
            eng::TextureCache::getInstance()->textureForKey(std::string("fx/") + c.name + ".png"),
            ps->getTexture());
    }
    // The message is built only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(EmbeddedImage, NamedFileWinsAndTheCallersTextureWinsOverBoth) {
    using bulwark::test::kBlue;
    using bulwark::test::kGreen;
    using bulwark::test::kRed;
    using bulwark::test::near;
    ASSERT_TRUE(eng::Image::filled(8, 8, kRed).savePng(h.dataDir() + "fx/named.png"));
    // The file is red and the embedded image green, so the drawn colour tells which source was
    // used.
    writeEffect(h.dataDir() + "fx/both.plist", "named.png", base64(gzipped(pngOf(h, kGreen))));
    eng::Ref<eng::ParticleSystem> ps = eng::ParticleSystem::create("fx/both.plist");
    ASSERT_TRUE(ps);
    eng::Color4B got = drawn(ps.get());
    EXPECT_TRUE(near(got, kRed)) << got << ": the named file, not the embedded image";
    ps->setTexture(bulwark::test::solidTexture(4, 4, kBlue));
    h.step(1);
    got = h.frame().pixelAtDesign(400, 240);
    EXPECT_TRUE(near(got, kBlue)) << got;
    // The left half is white and the right half green. The rectangle starts at x 4 and selects
    // only the green half, so white at the emitter would mean that the rectangle was ignored.
    eng::Ref<eng::Texture2D> halves = bulwark::test::makeTexture(
        8, 4, [](int x, int) { return x < 4 ? bulwark::test::kWhite : kGreen; });
    ps->setTextureWithRect(halves.get(), eng::Rect(4, 0, 4, 4));
    h.step(1);
    got = h.frame().pixelAtDesign(400, 240);
    EXPECT_TRUE(near(got, kGreen)) << got << ": the caller's rectangle";
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(EmbeddedImage, BrokenDataGivesOneLineAndNoTexture) {
    const Bytes png = pngOf(h, {255, 255, 255, 255});
    Bytes corrupt = gzipped(png);
    // The damage starts at byte 12, past the 10-byte gzip header, so the data is still recognised
    // as gzip and fails while being unpacked. The last four bytes, the stored length, stay as they
    // were.
    for (size_t i = 12; i + 4 < corrupt.size(); ++i) {
        corrupt[i] ^= 0x5a;
    }
    Bytes cut = gzipped(png);
    // Half a stream has no end marker, so unpacking runs out of input instead of meeting bad data.
    cut.resize(cut.size() / 2);
    // 17 MiB of zeros pack into very little text, so the limit must be checked on the unpacked
    // size.
    Bytes huge(17u << 20, 0);
    Bytes claims(png.begin(), png.begin() + 33); // signature and IHDR only
    // Width and height are 4-byte big-endian numbers at offsets 16 and 20. The bytes 00 01 86 a0
    // are 65536 + 34464 = 100000.
    for (size_t at : {16, 20}) {                 // 100000 x 100000
        claims[at] = 0, claims[at + 1] = 1, claims[at + 2] = 0x86, claims[at + 3] = 0xa0;
    }
    struct Case {
        const char* name;
        std::string data;
        const char* says;
    };
    // Each text fails at a different stage: base64, unpacking, image decoding or the size check.
    // In "badchar" eleven valid characters come before the '!', hence offset 11. "QUJDR" is one
    // full group plus a single digit, whose 6 bits cannot make a byte. "halfpng" keeps 40 bytes:
    // the 33 of signature and IHDR, and 7 of the next chunk.
    const Case cases[] = {
        {"badchar", "iVBORw0KGgo!AAAA", "'!' at offset 11 is not base64"},
        {"short", "QUJDR", "cut short"},
        {"afterpad", "QQ==QUJD", "after the '=' padding"},
        {"onlypad", "====", "empty"},
        {"notimage", base64(Bytes{'h', 'e', 'l', 'l', 'o'}), "not a readable image"},
        {"corrupt", base64(corrupt), "corrupt"},
        {"cutgzip", base64(cut), "cut short"},
        {"bomb", base64(gzipped(huge)), "more than 16 MiB"},
        {"halfpng", base64(gzipped(Bytes(png.begin(), png.begin() + 40))), "not a readable image"},
        {"vast", base64(gzipped(claims)), "100000x100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string("fx/") + c.name + ".plist";
        // The named file does not exist either, so the effect has no other image to fall back on.
        writeEffect(h.dataDir() + file, "missing.png", c.data);
        // Cleared for each case, so the count below covers only the lines logged by this one
        // create call.
        logs.clear();
        eng::Ref<eng::ParticleSystem> ps = eng::ParticleSystem::create(file);
        ASSERT_TRUE(ps) << "the effect still runs, untextured";
        EXPECT_EQ(ps->getTexture(), nullptr);
        // A failed decode must not leave an entry in the cache, where a later effect naming the
        // same image would find it.
        EXPECT_EQ(eng::TextureCache::getInstance()->textureForKey("fx/missing.png"), nullptr);
        ASSERT_EQ(logs.size(), 1u);
        // The line has to name the property list, since that is where the bad data is stored.
        EXPECT_NE(logs[0].find(file), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.says), std::string::npos) << logs[0];
    }
}
