// The size an image file states is read without decoding it, and a picture that claims more
// than the render device's largest texture is refused before anything is decoded.

#include "engine/ImageHeader.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "engine/backend/RenderDevice.h"
#include "tests/support/Headless.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace eng;
using bulwark::test::Headless;
using bulwark::test::LogCapture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `bytes` bytes of v, highest first, which is the order PNG and JPEG store their
// numbers in: be(b, 480, 2) adds 0x01, 0xE0. Higher bytes of v are dropped.
void be(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A PNG signature and IHDR chunk stating w x h, and no image data at all.
Bytes pngClaiming(std::uint32_t w, std::uint32_t h) {
    // The chunk length 13 counts only the IHDR data, not the type or the CRC. These 16 bytes put
    // the width at offsets 16 to 19 and the height at 20 to 23.
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    be(b, w, 4);
    be(b, h, 4);
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0}); // RGBA8, then a CRC nobody checks here
    return b;
}

// A JPEG start, the given segments, a frame header (marker sof) stating w x h, and no scan.
Bytes jpegClaiming(std::uint16_t w, std::uint16_t h, std::uint8_t sof, const Bytes& before = {}) {
    Bytes b = {0xFF, 0xD8};
    b.insert(b.end(), before.begin(), before.end());
    // The segment length 17 covers itself (2), the sample precision (1), height and width (4), the
    // component count (1) and three components of 3 bytes. The height comes before the width, the
    // reverse of PNG.
    b.insert(b.end(), {0xFF, sof, 0, 17, 8});
    be(b, h, 2);
    be(b, w, 2);
    b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return b;
}

// The length 6 counts its own two bytes and the four letters, so the next marker starts right
// after them.
const Bytes kApp0 = {0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F'};         // a segment to skip
// 0xC4 lies between 0xC0 and 0xCF but marks tables, so a reader taking that whole range for frames
// would look for the size here.
const Bytes kHuffman = {0xFF, 0xC4, 0, 4, 0, 0};                    // in the frame markers' range
// The last two markers carry no length. Reading one after 0xFF, 0x01 would take the frame's own
// marker for a length and jump off the end.
const Bytes kFillAndRestart = {0xFF, 0xFF, 0xFF, 0xD0, 0xFF, 0x01}; // fill bytes, standalones

TEST(ImageHeader, ReadsTheSizeAFileStates) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
    };
    Bytes cutPng = pngClaiming(10, 20);
    // One byte short of the 24 that hold both sizes: the width is whole and the height lacks its
    // last byte.
    cutPng.resize(23);
    Bytes cutJpeg = jpegClaiming(640, 480, 0xC0, kApp0);
    // 2 + 8 + 5 + 3 = 18 bytes: the start, the segment, the frame up to its precision, both bytes
    // of the height and one of the width.
    cutJpeg.resize(2 + kApp0.size() + 5 + 3); // within the width
    Bytes scanFirst = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
    Bytes junk = {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xC0};
    // A segment length includes its own two bytes, so 1 cannot be right.
    Bytes badLength = {0xFF, 0xD8, 0xFF, 0xE0, 0, 1, 0xFF, 0xC0};
    const Case cases[] = {
        {"png", pngClaiming(800, 480), {{800, 480}}},
        {"png vast", pngClaiming(4294967295u, 65535), {{4294967295u, 65535}}},
        {"png cut in the size", cutPng, std::nullopt},
        {"jpeg baseline", jpegClaiming(640, 480, 0xC0), {{640, 480}}},
        {"jpeg after a segment", jpegClaiming(65535, 65535, 0xC0, kApp0), {{65535, 65535}}},
        {"jpeg progressive after tables", jpegClaiming(16, 9, 0xC2, kHuffman), {{16, 9}}},
        {"jpeg after fill bytes", jpegClaiming(3, 2, 0xC1, kFillAndRestart), {{3, 2}}},
        {"jpeg cut in the frame", cutJpeg, std::nullopt},
        {"jpeg scan before any frame", scanFirst, std::nullopt},
        {"jpeg junk between segments", junk, std::nullopt},
        {"jpeg segment length below 2", badLength, std::nullopt},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ImageHeader> got = ImageHeader::read(c.bytes.data(), c.bytes.size());
        // An ASSERT leaves the whole test, not just this case. Past it both optionals are filled
        // or both empty, so testing `got` is enough to read c.size too.
        ASSERT_EQ(got.has_value(), c.size.has_value());
        if (got) {
            EXPECT_EQ(got->width, c.size->first);
            EXPECT_EQ(got->height, c.size->second);
        }
    }
}

TEST(ImageHeader, AgreesWithTheDecoderOnEveryContentPicture) {
    Headless h;
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(h.contentDir())) {
        std::string ext = entry.path().extension().string();
        // The comparison is case-sensitive, so a name ending in ".PNG" is passed over.
        if (ext != ".png" && ext != ".jpg") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::optional<ImageHeader> header = ImageHeader::readFile(entry.path().string());
        Image decoded;
        ASSERT_TRUE(Image::loadFile(entry.path().string(), decoded));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->width, static_cast<std::uint32_t>(decoded.width));
        EXPECT_EQ(header->height, static_cast<std::uint32_t>(decoded.height));
        // Counts JPEGs alone, so that the loop cannot pass without having compared one.
        seen += ext == ".jpg" ? 1 : 0;
    }
    EXPECT_GT(seen, 0) << "the content has JPEG pictures to compare";
}

// A device that takes textures up to 64 pixels a side and counts the files it is asked to load.
class SmallDevice final : public RenderDevice {
public:
    DeviceTexture* createTexture(const uint8_t*, int, int, bool) override { return nullptr; }
    // Fails every load, so createWithFile gives null whether or not the picture got this far; only
    // the count tells the two apart.
    DeviceTexture* loadTexture(const std::string&, int&, int&, bool) override {
        ++loads;
        return nullptr;
    }
    bool updateTexture(DeviceTexture*, const uint8_t*) override { return false; }
    void setTextureFilter(DeviceTexture*, bool) override {}
    void destroyTexture(DeviceTexture*) override {}
    void clear(Color4B) override {}
    void drawGeometry(DeviceTexture*, const Vertex*, int, const int*, int, BlendMode) override {}
    void present() override {}
    int outputWidth() const override { return 800; }
    int outputHeight() const override { return 480; }
    bool readPixels(Image&) override { return false; }
    int maxTextureSize() const override { return 64; }
    int loads = 0;
};

// The stream is a temporary, closed at the end of the statement, so the bytes are on file before
// the caller opens it. An earlier file of that name is replaced.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

TEST(ImageHeader, APictureBeyondTheDevicesLargestTextureIsRefusedBeforeDecoding) {
    struct Case {
        const char* file;
        Bytes bytes;
        bool reachesDevice;
    };
    // The limit is inclusive (64 passes, 65 does not) and one side beyond it is enough, as with 65
    // x 1 and 1 x 65535. The GIF's size is not one the header reader gives, so that file is left
    // for the device to judge.
    const Case cases[] = {
        {"fits.png", pngClaiming(64, 64), true},
        {"wide.png", pngClaiming(65, 1), false},
        {"vast.png", pngClaiming(16384, 16384), false},
        {"fits.jpg", jpegClaiming(64, 2, 0xC0, kApp0), true},
        {"tall.jpg", jpegClaiming(1, 65535, 0xC2, kApp0), false},
        {"unknown.gif", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF}, true},
    };
    Headless h;
    auto owned = std::make_unique<SmallDevice>();
    // Kept before the move because the Director then owns the device; the pointer is good only
    // while the Director holds it.
    SmallDevice* device = owned.get();
    Director::getInstance()->setRenderDevice(std::move(owned));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = h.dataDir() + c.file;
        writeFile(path, c.bytes);
        LogCapture log;
        // The counter runs on from case to case, so each one looks at the difference.
        int before = device->loads;
        EXPECT_EQ(Texture2D::createWithFile(path), nullptr);
        EXPECT_EQ(device->loads - before, c.reachesDevice ? 1 : 0);
        if (!c.reachesDevice) {
            ASSERT_EQ(log.lines.size(), 1u) << log.all();
            EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find("more than 64 a side"), std::string::npos) << log.lines[0];
        }
    }
}

TEST(ImageHeader, DecodingRefusesAVastPictureWithOneLineNamingTheFile) {
    Headless h;
    // Both formats can state this size in a few bytes, while the decoded RGBA pixels would take
    // about 17 GB (65535 x 65535 x 4).
    const Bytes claims[] = {pngClaiming(65535, 65535), jpegClaiming(65535, 65535, 0xC0)};
    for (const Bytes& bytes : claims) {
        // Both claims are written under the same name, so the extension does not tell PNG from
        // JPEG.
        std::string path = h.dataDir() + "vast.img";
        writeFile(path, bytes);
        LogCapture log;
        Image out;
        EXPECT_FALSE(Image::loadFile(path, out));
        ASSERT_EQ(log.lines.size(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("65535x65535"), std::string::npos) << log.lines[0];
        std::string error;
        // The same refusal straight from memory: there is no path to name here, so the message is
        // checked for the size only.
        EXPECT_FALSE(Image::decode(bytes.data(), bytes.size(), out, error));
        EXPECT_NE(error.find("65535x65535"), std::string::npos) << error;
    }
}

} // namespace
