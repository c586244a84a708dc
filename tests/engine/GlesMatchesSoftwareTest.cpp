// Equal pictures are the contract between devices: engine frames drawn by the software device
// and by the OpenGL ES 2 device (on EGL) differ by more than 2 of 255 in a colour channel in at
// most 0.5% of their pixels (pictures turned by any angle: by more than 8 in 2%, see kFrames).
// A failing frame leaves both pictures and their difference in the test's working folder.
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "tests/support/Headless.h"
#include "tests/support/PixelDiff.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace eng;
using namespace bulwark::test;

namespace {

constexpr int kTolerance = 2;       // of 255
constexpr double kMaxShare = 0.005; // of the frame's pixels

Sprite* place(Scene* scene, Sprite* s, float x, float y) {
    if (s) {
        s->setPosition(x, y);
        scene->addChild(s);
    }
    return s;
}

void background(Scene* scene) {
    place(scene, Sprite::create("level_bg_2.jpg"), 400, 240);
}

void atlasFrames(Scene* scene) {
    background(scene);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameList.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameTxList.plist");
    const char* frames[] = {"ui_head.png", "ui_gun_3.png", "ui_hp_bg.png", "pause_back.png",
                            "bao_2.png",   "baicar_1.png", "allPass0.png", "ui_kx.png"};
    float x = 60;
    for (const char* name : frames) {
        place(scene, Sprite::createWithSpriteFrameName(name), x, 240 + (x / 10 - 20));
        x += 95.5f;
    }
}

void fontsAtOddOffsets(Scene* scene) {
    scene->addChild(LayerColor::create({20, 30, 60, 255}));
    const struct {
        float x, y, scale;
    } at[] = {{200.5f, 400.25f, 1}, {300.25f, 300.5f, 1}, {500.75f, 200.1f, 0.8f}, {400, 90, 1.5f}};
    for (const auto& a : at) {
        LabelBMFont* bm = LabelBMFont::create("SCORE 1234", "futura-48.fnt");
        bm->setPosition(a.x, a.y);
        bm->setScale(a.scale);
        scene->addChild(bm);
        LabelTTF* ttf = LabelTTF::create("Level 3-6 ready", "Arial", 22);
        ttf->setPosition(a.x + 130, a.y - 30);
        ttf->setScale(a.scale);
        scene->addChild(ttf);
    }
}

void mirroredAndTurned(Scene* scene) {
    background(scene);
    const struct {
        bool flipX, flipY;
        float rotation;
    } poses[] = {{false, false, 0},  {true, false, 0},  {false, true, 0},    {true, true, 0},
                 {false, false, 90}, {true, false, 90}, {false, false, 180}, {false, false, 270}};
    float x = 60;
    for (const auto& p : poses) {
        Sprite* s = place(scene, Sprite::create("npc303.png"), x, 240.5f);
        s->setFlipX(p.flipX);
        s->setFlipY(p.flipY);
        s->setRotation(p.rotation);
        x += 85;
    }
}

void turnedByAnyAngle(Scene* scene) {
    background(scene);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = place(scene, Sprite::create("npc303.png"), 150.0f + 250 * i, 240.5f);
        s->setRotation(17.0f + 29 * i);
    }
}

void additive(Scene* scene) {
    background(scene);
    for (int i = 0; i < 6; ++i) {
        Sprite* s = place(scene, Sprite::create("fire.png"), 100.0f + 120 * i, 240.0f + 20 * i);
        s->setBlendMode(BlendMode::Additive);
        s->setOpacity(static_cast<uint8_t>(120 + 25 * i));
    }
    ParticleSystem* smoke = ParticleSystem::create("part_yan.plist");
    ASSERT_TRUE(smoke);
    smoke->setPosition(400, 200);
    scene->addChild(smoke);
}

void fills(Scene* scene) {
    background(scene);
    const struct {
        Color4B c;
        float x, y, w, h;
    } rects[] = {{{255, 0, 0, 255}, 10, 10, 200.5f, 100.25f},
                 {{0, 255, 0, 128}, 100, 60, 300, 200},
                 {{0, 0, 0, 180}, 0, 0, 800, 480},
                 {{255, 255, 255, 40}, 333.3f, 111.1f, 222.2f, 99.9f}};
    for (const auto& r : rects) {
        LayerColor* l = LayerColor::create(r.c, r.w, r.h);
        l->setPosition(r.x, r.y);
        scene->addChild(l);
    }
}

// Sprites scaled 1.1x, linear, whose rows fade out (opaque, half clear, clear): at each
// fading edge filtering mixes the clear texels in, which must not darken the edge.
void fadingEdgesScaled(Scene* scene) {
    scene->addChild(LayerColor::create({235, 225, 140, 255}));
    constexpr uint8_t kAlpha[3] = {255, 136, 0};
    Ref<Texture2D> stripes(makeTexture(200, 90, [&](int, int y) {
        uint8_t a = kAlpha[y % 3];
        return a == 0 ? Color4B{0, 0, 0, 0} : Color4B{216, 66, 58, a};
    }));
    stripes->setFilter(Texture2D::Filter::Linear);
    for (int i = 0; i < 3; ++i) {
        Sprite* s = place(scene, Sprite::createWithTexture(stripes.get()), 140.0f + 250 * i,
                          240.0f + 20 * i);
        s->setScale(1.1f);
    }
}

struct Frame {
    const char* name;
    void (*build)(Scene*);
    int steps;       // frames run before the picture
    double maxShare; // of the pixels, allowed to differ by more than `tolerance`
    int tolerance = kTolerance;
};

// Pictures turned by other than right angles are sampled bilinearly by GL and at the nearest
// texel by the software device at scale 1: their edges differ by a pixel's shade, their
// insides by a little more than rounding.
const Frame kFrames[] = {
    {"atlas", atlasFrames, 1, kMaxShare},
    {"fonts", fontsAtOddOffsets, 1, kMaxShare},
    {"turned", mirroredAndTurned, 1, kMaxShare},
    {"turnedByAnyAngle", turnedByAnyAngle, 1, 0.02, 8},
    {"additive", additive, 40, kMaxShare},
    {"fills", fills, 1, kMaxShare},
    {"fadingEdgesScaled", fadingEdgesScaled, 1, kMaxShare},
};

Image drawn(const Frame& f, const DeviceMaker& makeDevice) {
    srand48(7); // particles draw on the C library's generator: the same sequence both times
    Headless h(nullptr, 800, 480, makeDevice);
    Scene* scene = Scene::create();
    f.build(scene);
    h.run(scene);
    h.step(f.steps);
    return h.frame();
}

class GlesMatchesSoftware : public ::testing::TestWithParam<Frame> {};

TEST_P(GlesMatchesSoftware, FrameDiffersInFewPixels) {
    const Frame& f = GetParam();
    Image soft = drawn(f, {});
    std::unique_ptr<gles::EglContext> ctx = gles::EglContext::create(800, 480);
    ASSERT_TRUE(ctx);
    Image gl = drawn(f, [](int w, int h) -> std::unique_ptr<RenderDevice> {
        return gles::GlesRenderDevice::create(w, h);
    });
    PixelDiff d = comparePixels(soft, gl, f.tolerance);
    if (d.share() > f.maxShare) {
        std::string base = std::string("gles-match-") + f.name;
        soft.savePng(base + "-software.png");
        gl.savePng(base + "-gles.png");
        d.picture.savePng(base + "-diff.png");
    }
    EXPECT_LE(d.share(), f.maxShare)
        << f.name << ": " << d.differing << " of " << d.total << " pixels differ by more than "
        << f.tolerance << " (see gles-match-" << f.name << "-*.png in the test's folder)";
}

INSTANTIATE_TEST_SUITE_P(Frames, GlesMatchesSoftware, ::testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
