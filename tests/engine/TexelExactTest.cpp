// Pictures drawn at scale 1 show every texel of their source exactly once, wherever the frame
// or glyph sits in its texture: upright, mirrored, stored turned in the atlas, turned by the
// node; on the software device and on the GLES device (on EGL) alike.
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

using namespace eng;
using namespace bulwark::test;

namespace {

// Neighbouring texels always differ, so a picture shifted by one texel cannot pass.
Color4B texel(int x, int y) {
    // Each channel stays within 40 to 239, so it fits a byte and no texel can pass for the black
    // background. Red alone tells the column (7 and 200 share no factor) and blue then tells the
    // row, so no two texels of a 61 x 122 texture are alike. For (19, 35): red 40 + 133 = 173,
    // green 40 + 175 = 215, blue 40 + 442 % 200 = 82.
    return {static_cast<uint8_t>(40 + (x * 7) % 200), static_cast<uint8_t>(40 + (y * 5) % 200),
            static_cast<uint8_t>(40 + (x * 3 + y * 11) % 200), 255};
}

Image pattern(int w, int h) {
    Image img = Image::filled(w, h, kBlack);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = texel(x, y);
            // Rows are packed without gaps, four bytes a pixel; the cast makes the product a
            // size_t before it could overflow an int.
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return img;
}

// Alpha is left out, so only the colour channels decide whether a pixel matches.
bool same(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

using Picture = std::function<Color4B(int i, int j)>; // j counts rows from the top

// Every pixel of the w x h picture that `node` shows with its bottom left corner at (x0, y0) of
// its own space is the picture's texel, and the pixels around it are the background.
void expectShown(const Image& frame, const Node* node, float x0, float y0, int w, int h,
                 const Picture& shown, const std::string& what) {
    // The transform carries the node's position, rotation and scale, so `shown` has to account
    // only for what happens inside the picture, such as a sprite's flip.
    AffineTransform m = node->nodeToWorldTransform();
    // World y grows upwards and pixel rows grow downwards, hence the subtraction. In a frame 480
    // high, world y 203.5 gives 276.5, which is row 276.
    auto pixelOf = [&](float x, float y) {
        Vec2 p = m.apply({x0 + x, y0 + y});
        return std::pair<int, int>(static_cast<int>(std::floor(p.x)),
                                   static_cast<int>(std::floor(frame.height - p.y)));
    };
    int wrong = 0;
    std::ostringstream first;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Sampling texel centres keeps small rounding errors of the transform from pushing
            // floor into the next pixel. Since j counts from the top, a picture 9 high samples row
            // 0 at y 8.5 and row 8 at y 0.5.
            auto [px, py] = pixelOf(i + 0.5f, h - j - 0.5f);
            Color4B got = frame.pixel(px, py), want = shown(i, j);
            // The increment runs only on a mismatch, so `wrong` counts them all while the message
            // describes just the first.
            if (!same(got, want) && wrong++ == 0) {
                first << " first at texel (" << i << ", " << j << "): " << got << " instead of "
                      << want;
            }
        }
    }
    auto background = [&](float x, float y) {
        auto [px, py] = pixelOf(x, y);
        return same(frame.pixel(px, py), kBlack);
    };
    // The probes lie half a pixel outside each edge, a ring without its four corners. A picture
    // drawn one pixel too wide shows up here, so callers must keep other pictures out of that
    // ring.
    int spilled = 0;
    for (int i = 0; i < w; ++i) {
        spilled += !background(i + 0.5f, -0.5f) + !background(i + 0.5f, h + 0.5f);
    }
    for (int j = 0; j < h; ++j) {
        spilled += !background(-0.5f, j + 0.5f) + !background(w + 0.5f, j + 0.5f);
    }
    EXPECT_EQ(wrong, 0) << what << first.str();
    EXPECT_EQ(spilled, 0) << what << ": pixels drawn beside the picture";
}

// A packer's atlas: 61 x 122 texels, frames at odd offsets, two of them stored turned
// clockwise.
struct AtlasFrame {
    const char* name;
    // x and y are the top left corner of the stored region. A rotated frame fills h columns and w
    // rows there: turned_tall.png takes columns 29 to 49 and rows 77 to 84.
    int x, y, w, h; // upright size
    bool rotated;
};
constexpr AtlasFrame kFrames[] = {
    {"corner.png", 1, 1, 13, 9, false},
    {"middle.png", 19, 35, 11, 7, false},
    {"turned.png", 3, 51, 15, 9, true},
    {"turned_tall.png", 29, 77, 8, 21, true},
};

std::string atlasPlist() {
    std::ostringstream s;
    s << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)";
    // A zero offset and a source size equal to the frame size mean nothing was trimmed, so the
    // picture fills the sprite's whole box and its corner is (0, 0).
    for (const AtlasFrame& f : kFrames) {
        s << "<key>" << f.name << "</key><dict><key>frame</key><string>{{" << f.x << "," << f.y
          << "},{" << f.w << "," << f.h << "}}</string><key>offset</key><string>{0,0}</string>"
          << "<key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>")
          << "<key>sourceColorRect</key><string>{{0,0},{" << f.w << "," << f.h
          << "}}</string><key>sourceSize</key><string>{" << f.w << "," << f.h
          << "}}</string></dict>";
    }
    s << R"(</dict><key>metadata</key><dict><key>format</key><integer>2</integer>
<key>size</key><string>{61,122}</string><key>textureFileName</key><string>atlas.png</string>
</dict></dict></plist>)";
    return s.str();
}

// The device a test draws with: "software" (the fixture's own) or "gles".
DeviceMaker deviceNamed(const std::string& name) {
    if (name != "gles") {
        return {};
    }
    return [](int w, int h) -> std::unique_ptr<RenderDevice> {
        return gles::GlesRenderDevice::create(w, h);
    };
}

class TexelExactTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        FileUtils::getInstance()->addSearchPath(h.dataDir(), true);
        scene = Scene::create();
        h.run(scene);
    }
    // Made before the fixture's device and gone after it.
    std::unique_ptr<gles::EglContext> context =
        GetParam() == "gles" ? gles::EglContext::create(800, 480) : nullptr;
    Headless h{nullptr, 800, 480, deviceNamed(GetParam())};
    Scene* scene = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Devices, TexelExactTest, ::testing::Values("software", "gles"),
                         [](const auto& info) { return info.param; });

TEST_P(TexelExactTest, AtlasFramesUprightMirroredAndTurned) {
    ASSERT_TRUE(pattern(61, 122).savePng(h.dataDir() + "atlas.png"));
    std::ofstream(h.dataDir() + "atlas.plist") << atlasPlist();
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist"));

    std::vector<Sprite*> sprites;
    for (size_t k = 0; k < std::size(kFrames); ++k) {
        Sprite* s = Sprite::createWithSpriteFrameName(kFrames[k].name);
        ASSERT_NE(s, nullptr) << kFrames[k].name;
        s->setAnchorPoint({0, 0});
        s->setPosition(101.0f + 150.0f * static_cast<float>(k), 203);
        scene->addChild(s);
        sprites.push_back(s);
    }
    for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
        for (int flips = 0; flips < 4; ++flips) {
            bool fx = flips & 1, fy = flips & 2;
            for (Sprite* s : sprites) {
                s->setRotation(turn);
                s->setFlipX(fx);
                s->setFlipY(fy);
            }
            h.step(1);
            Image frame = h.frame();
            for (size_t k = 0; k < std::size(kFrames); ++k) {
                const AtlasFrame& f = kFrames[k];
                Picture shown = [&f, fx, fy](int i, int j) {
                    int pi = fx ? f.w - 1 - i : i, pj = fy ? f.h - 1 - j : j;
                    // Turned clockwise into the atlas: the picture's top row is the stored
                    // region's right column.
                    return f.rotated ? texel(f.x + f.h - 1 - pj, f.y + pi)
                                     : texel(f.x + pi, f.y + pj);
                };
                std::ostringstream what;
                what << f.name << " turned " << turn << (fx ? " flipX" : "")
                     << (fy ? " flipY" : "");
                expectShown(frame, sprites[k], 0, 0, f.w, f.h, shown, what.str());
            }
        }
    }
}

// Glyph cells at odd offsets of a 61 x 122 page; the label upright and mirrored by its scale.
TEST_P(TexelExactTest, BitmapFontGlyphsUprightAndMirrored) {
    ASSERT_TRUE(pattern(61, 122).savePng(h.dataDir() + "odd_0.png"));
    std::ofstream(h.dataDir() + "odd.fnt", std::ios::binary)
        << "info face=\"Odd\" size=12 padding=0,0,0,0\n"
           "common lineHeight=14 base=11 scaleW=61 scaleH=122 pages=1\n"
           "page id=0 file=\"odd_0.png\"\n"
           "chars count=3\n"
           "char id=65 x=1 y=63 width=7 height=9 xoffset=0 yoffset=1 xadvance=9 page=0\n"
           "char id=66 x=16 y=1 width=16 height=15 xoffset=1 yoffset=0 xadvance=19 page=0\n"
           "char id=67 x=21 y=32 width=11 height=31 xoffset=0 yoffset=3 xadvance=11 page=0\n";
    struct Glyph {
        int x, y, w, h;
    };
    const Glyph glyphs[] = {{1, 63, 7, 9}, {16, 1, 16, 15}, {21, 32, 11, 31}};
    LabelBMFont* label = LabelBMFont::create("ABC", "odd.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getLetterCount(), 3u);
    label->setAnchorPoint({0, 0});
    label->setPosition(301, 157);
    scene->addChild(label);
    const std::pair<float, float> scales[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (auto [sx, sy] : scales) {
        label->setScaleX(sx);
        label->setScaleY(sy);
        h.step(1);
        Image frame = h.frame();
        for (size_t k = 0; k < 3; ++k) {
            const Glyph& g = glyphs[k];
            Rect r = label->getLetterRect(k);
            ASSERT_EQ(r.size, Size(static_cast<float>(g.w), static_cast<float>(g.h)));
            std::ostringstream what;
            what << "glyph " << char('A' + k) << " at scale " << sx << ", " << sy;
            expectShown(
                frame, label, r.getMinX(), r.getMinY(), g.w, g.h,
                [&g](int i, int j) { return texel(g.x + i, g.y + j); }, what.str());
        }
    }
}

// Part of a picture whose width ends inside a pixel, as a health bar's fill shows it: the
// whole texels it covers, once each, on as many pixels, and nothing beyond them.
TEST_P(TexelExactTest, PartEndingInsideAPixelShowsWholeTexels) {
    Ref<Texture2D> picture(makeTexture(136, 20, [](int x, int y) { return texel(x, y); }));
    picture->setFilter(Texture2D::Filter::Linear);
    Sprite* s = Sprite::createWithTexture(picture.get());
    ASSERT_NE(s, nullptr);
    s->setTextureRect(Rect(0, 0, 121.448f, 20));
    s->setAnchorPoint({0, 0});
    s->setPosition(211, 157);
    scene->addChild(s);
    h.step(1);
    expectShown(
        h.frame(), s, 0, 0, 121, 20, [](int i, int j) { return texel(i, j); },
        "121.448 texels of a 136 wide picture");
}

} // namespace
