// The OpenGL ES 2 device on Mesa's surfaceless EGL: what it draws, how it fails, and how the
// engine outlives a lost context.
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/actions/Interval.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesPrograms.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "tests/support/Headless.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace eng;
using namespace bulwark::test;

namespace {

constexpr int kW = 64, kH = 48;

// A quad of pixels (y down) with one colour and texture coordinates (u0,v0)-(u1,v1), as the
// renderer sends it: four vertices, two triangles.
struct Quad {
    Vertex v[4];
    int idx[6] = {0, 1, 2, 0, 2, 3};
    Quad(float x0, float y0, float x1, float y1, Color4B c, float u0 = 0, float v0 = 0,
         float u1 = 1, float v1 = 1) {
        v[0] = {x0, y0, c, u0, v0};
        v[1] = {x1, y0, c, u1, v0};
        v[2] = {x1, y1, c, u1, v1};
        v[3] = {x0, y1, c, u0, v1};
    }
};

class GlesDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = gles::EglContext::create(kW, kH);
        ASSERT_TRUE(ctx);
        device = gles::GlesRenderDevice::create(kW, kH);
        ASSERT_TRUE(device);
    }
    void draw(DeviceTexture* t, const Quad& q, BlendMode blend = BlendMode::Normal) {
        device->drawGeometry(t, q.v, 4, q.idx, 6, blend);
    }
    Image frame() {
        Image img;
        EXPECT_TRUE(device->readPixels(img));
        return img;
    }
    std::unique_ptr<gles::EglContext> ctx;
    std::unique_ptr<gles::GlesRenderDevice> device;
};

TEST(GlesDeviceFailure, NoCurrentContextIsOneLogLineAndNoDevice) {
    LogCapture logs;
    std::unique_ptr<gles::GlesRenderDevice> device;
    // A new thread has no context current.
    std::thread([&] { device = gles::GlesRenderDevice::create(kW, kH); }).join();
    EXPECT_FALSE(device);
    ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
    EXPECT_NE(logs.lines[0].find("no GL context is current"), std::string::npos);
}

// Textures that cannot be made are refused with one line naming their size or file; the device
// goes on.
TEST_F(GlesDeviceTest, TexturesBeyondTheContextAreOneLogLineAndNull) {
    const int side = device->maxTextureSize();
    ASSERT_GE(side, 64);
    std::vector<uint8_t> row(static_cast<size_t>(side + 1) * 4, 255);
    const struct {
        const uint8_t* rgba;
        int w, h;
        const char* named;
    } cases[] = {{row.data(), side + 1, 1, "x1 texture"}, {nullptr, 4, 4, "4x4 texture"}};
    for (const auto& c : cases) {
        LogCapture logs;
        EXPECT_EQ(device->createTexture(c.rgba, c.w, c.h, false), nullptr) << c.named;
        ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
        EXPECT_NE(logs.lines[0].find(c.named), std::string::npos) << logs.lines[0];
    }
    LogCapture logs;
    int w = 0, h = 0;
    EXPECT_EQ(device->loadTexture("/nonexistent/picture.png", w, h, true), nullptr);
    ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
    EXPECT_NE(logs.lines[0].find("/nonexistent/picture.png"), std::string::npos);
    EXPECT_NE(device->createTexture(row.data(), 4, 1, false), nullptr);
}

// A shader that does not compile is one line naming it, with GL's reason (reached directly:
// the device's own shaders compile everywhere it runs).
TEST_F(GlesDeviceTest, ShaderThatDoesNotCompileIsOneLineNamingIt) {
    LogCapture logs;
    EXPECT_EQ(gles::GlesPrograms::link("void main() { gl_FragColor = nothing; }", "broken"), 0u);
    ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
    EXPECT_NE(logs.lines[0].find("glCompileShader failed for the broken shader"), std::string::npos)
        << logs.lines[0];
}

// Straight-alpha colours over a known background, in every blend mode the engine draws, as
// the software device combines them: a vertex colour alone, or a texel (of a 1 x 1 texture,
// white vertices), which blends premultiplied.
TEST_F(GlesDeviceTest, BlendModesCombineAsTheEngineDefinesThem) {
    struct Case {
        Color4B below, src;
        BlendMode blend;
        bool texel;
        Color4B want;
    };
    const Case cases[] = {
        {{200, 100, 0, 255}, {0, 0, 255, 255}, BlendMode::Normal, false, {0, 0, 255, 255}},
        {{200, 100, 0, 255}, {0, 0, 255, 128}, BlendMode::Normal, false, {100, 50, 128, 255}},
        {{200, 100, 0, 255}, {0, 0, 255, 0}, BlendMode::Normal, false, {200, 100, 0, 255}},
        {{100, 100, 100, 255},
         {200, 20, 255, 128},
         BlendMode::Additive,
         false,
         {200, 110, 228, 255}},
        {{100, 200, 40, 255}, {128, 255, 0, 255}, BlendMode::Multiply, false, {50, 200, 0, 255}},
        {{200, 100, 0, 255}, {10, 20, 30, 40}, BlendMode::None, false, {10, 20, 30, 255}},
        {{100, 100, 100, 255}, {200, 20, 255, 128}, BlendMode::Normal, true, {150, 60, 178, 255}},
        {{100, 100, 100, 255},
         {200, 20, 255, 128},
         BlendMode::Additive,
         true,
         {200, 110, 228, 255}},
        // dst * (src * srcA + 1 - srcA): a clear texel leaves the target as it is.
        {{100, 100, 100, 255}, {200, 20, 255, 128}, BlendMode::Multiply, true, {89, 54, 100, 255}},
        {{100, 100, 100, 255}, {200, 20, 255, 0}, BlendMode::Multiply, true, {100, 100, 100, 255}},
        // The texel as kept, premultiplied.
        {{100, 100, 100, 255}, {200, 20, 255, 128}, BlendMode::None, true, {100, 10, 128, 255}},
    };
    for (const Case& c : cases) {
        const uint8_t px[4] = {c.src.r, c.src.g, c.src.b, c.src.a};
        DeviceTexture* t = c.texel ? device->createTexture(px, 1, 1, false) : nullptr;
        device->clear(c.below);
        draw(t, Quad(8, 8, 40, 30, c.texel ? kWhite : c.src), c.blend);
        device->present();
        Image img = frame();
        EXPECT_TRUE(near(img.pixel(20, 20), c.want, 1))
            << "blend " << int(c.blend) << " of " << (c.texel ? "texel " : "") << c.src << " over "
            << c.below << ": " << img.pixel(20, 20) << " instead of " << c.want;
        EXPECT_TRUE(near(img.pixel(45, 20), c.below, 0)) << "outside the quad";
        if (t) {
            device->destroyTexture(t);
        }
    }
}

// A texture of odd size drawn 1:1 shows each texel once, rows from the top, edges exact; the
// frame read back runs from the top row too.
TEST_F(GlesDeviceTest, OddSizedTextureDrawsTexelExactAndReadsBackTopFirst) {
    auto texel = [](int x, int y) {
        return Color4B{static_cast<uint8_t>(30 + 40 * x), static_cast<uint8_t>(20 + 30 * y), 99,
                       255};
    };
    std::vector<uint8_t> px;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 5; ++x) {
            Color4B c = texel(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    }
    for (bool linear : {false, true}) {
        DeviceTexture* t = device->createTexture(px.data(), 5, 7, linear);
        ASSERT_TRUE(t);
        device->clear(kBlack);
        draw(t, Quad(3, 2, 8, 9, kWhite));
        Image img = frame();
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 5; ++x) {
                ASSERT_TRUE(near(img.pixel(3 + x, 2 + y), texel(x, y), 0))
                    << "texel " << x << "," << y << (linear ? " linear" : " nearest") << ": "
                    << img.pixel(3 + x, 2 + y);
            }
        }
        EXPECT_TRUE(near(img.pixel(2, 2), kBlack, 0));
        EXPECT_TRUE(near(img.pixel(8, 9), kBlack, 0));
        device->destroyTexture(t);
    }
}

// Beyond the texture's edge the edge texels repeat (clamped); magnified, linear sampling
// blends neighbours and nearest does not.
TEST_F(GlesDeviceTest, TexturesAreClampedAndFilteredAsAsked) {
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255}; // red | blue, 2 x 1
    DeviceTexture* t = device->createTexture(px, 2, 1, true);
    ASSERT_TRUE(t);
    device->clear(kBlack);
    draw(t, Quad(0, 0, 32, 8, kWhite));                     // 16x magnified
    draw(t, Quad(0, 20, 32, 28, kWhite, 1.5f, 0, 2.0f, 1)); // wholly beyond the right edge
    Image img = frame();
    Color4B middle = img.pixel(16, 4);
    EXPECT_GT(middle.r, 100);
    EXPECT_GT(middle.b, 100);
    EXPECT_TRUE(near(img.pixel(16, 24), kBlue, 0)) << img.pixel(16, 24);
    device->setTextureFilter(t, false);
    device->clear(kBlack);
    draw(t, Quad(0, 0, 32, 8, kWhite));
    img = frame();
    EXPECT_TRUE(near(img.pixel(15, 4), kRed, 0)) << img.pixel(15, 4);
    EXPECT_TRUE(near(img.pixel(16, 4), kBlue, 0)) << img.pixel(16, 4);
}

TEST_F(GlesDeviceTest, UpdatedPixelsAndVertexColoursModulateTheTexture) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    DeviceTexture* t = device->createTexture(px.data(), 4, 4, false);
    ASSERT_TRUE(t);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i + 1] = 0; // magenta
    }
    ASSERT_TRUE(device->updateTexture(t, px.data()));
    device->clear(kBlack);
    draw(t, Quad(0, 0, 16, 16, {255, 255, 128, 255}));
    EXPECT_TRUE(near(frame().pixel(8, 8), {255, 0, 128, 255}, 1)) << frame().pixel(8, 8);
}

// Ten frames of a moving scene of file, pixel, particle, font and label textures on EGL, then
// (with `lose`) the context is destroyed, a new one made and handed to the director; then one
// frame more, into `out`.
void drawAcrossLoss(bool lose, Image& out) {
    srand48(3); // the particles' random numbers, the same in both runs
    std::unique_ptr<gles::EglContext> ctx = gles::EglContext::create(800, 480);
    ASSERT_TRUE(ctx);
    Headless h(nullptr, 800, 480, [](int w, int h) -> std::unique_ptr<RenderDevice> {
        return gles::GlesRenderDevice::create(w, h);
    });
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 60, 90, 255}));
    Sprite* background = Sprite::create("level_bg_0.jpg");
    ASSERT_TRUE(background);
    background->setPosition(400, 240);
    background->setScale(0.7f);
    scene->addChild(background);
    Ref<Texture2D> generated(makeTexture(13, 9, [](int x, int y) {
        return Color4B{uint8_t(x * 19), uint8_t(y * 27), 200, 255};
    }));
    // Pixels replaced after the texture was made: those are the ones to make it again from.
    std::vector<uint8_t> repainted(13 * 9 * 4, 255);
    for (size_t i = 0; i < repainted.size(); i += 4) {
        repainted[i] = static_cast<uint8_t>(i % 251);
    }
    ASSERT_TRUE(generated->updatePixels(repainted.data()));
    Sprite* pixels = Sprite::createWithTexture(generated.get());
    pixels->setScale(4);
    pixels->setPosition(100.5f, 80.25f);
    pixels->setFlipX(true);
    pixels->setRotation(90);
    pixels->runAction(MoveBy::create(1, {300, 50}));
    scene->addChild(pixels);
    Sprite* npc = Sprite::create("npc1.png");
    ASSERT_TRUE(npc);
    npc->setPosition(600, 200);
    npc->setBlendMode(BlendMode::Additive);
    scene->addChild(npc);
    ParticleSystem* smoke = ParticleSystem::create("part_yan.plist");
    ASSERT_TRUE(smoke);
    smoke->setPosition(300, 150);
    scene->addChild(smoke);
    LabelTTF* ttf = LabelTTF::create("Context lost 123", "Arial", 28);
    ttf->setPosition(400, 420);
    scene->addChild(ttf);
    LabelBMFont* bm = LabelBMFont::create("READY 42", "futura-48.fnt");
    ASSERT_TRUE(bm);
    bm->setPosition(400.5f, 300.5f);
    scene->addChild(bm);
    h.run(scene);
    h.step(10);
    if (lose) {
        // The context goes (the device still holds names of it), a new one comes.
        ctx.reset();
        ctx = gles::EglContext::create(800, 480);
        ASSERT_TRUE(ctx);
        Director::getInstance()->restoreRenderDevice(gles::GlesRenderDevice::create(800, 480));
    }
    h.step(1);
    out = h.frame();
}

// After a lost context the next frame equals the frame of a run that lost nothing: every
// texture was made again, and the game's nodes went on as they were.
TEST(GlesContextLoss, NextFrameEqualsTheFrameDrawnWithoutTheLoss) {
    Image kept, lost;
    ASSERT_NO_FATAL_FAILURE(drawAcrossLoss(false, kept));
    ASSERT_NO_FATAL_FAILURE(drawAcrossLoss(true, lost));
    ASSERT_TRUE(kept.valid() && lost.valid());
    int differing = 0;
    for (size_t i = 0; i < kept.rgba.size(); ++i) {
        differing += kept.rgba[i] != lost.rgba[i];
    }
    if (differing) {
        kept.savePng("gles-context-kept.png");
        lost.savePng("gles-context-lost.png");
    }
    EXPECT_EQ(differing, 0) << "channels differ after the context loss (see "
                               "gles-context-*.png in the test's folder)";
    EXPECT_NE(kept.pixelAtDesign(400, 240), (Color4B{30, 60, 90, 255}));
}

} // namespace
