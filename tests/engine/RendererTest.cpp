/*
 * Builds small scenes in a headless director, renders them and compares pixels read back at design
 * coordinates, where y grows upward, with colours worked out by hand. The fixture puts a fresh
 * scene on screen for each test. A test adds nodes, calls h.step(1) and only then reads at() or
 * drawCalls(), since both report on a frame already rendered. Tolerances given to near() leave
 * room for rounding in blends, and 0 demands the exact colour. Besides blending, the tests cover
 * batching, atlas frames, texture sharing and PNG output.
 */
#include "engine/Renderer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace eng;
using namespace bulwark::test;

namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.drawEveryFrame(); // the device calls of each frame are counted
        scene = Scene::create();
        h.run(scene);
    }
    // The sprite is already in the scene when it is returned, so a test can chain a blend mode or
    // opacity onto the call before the next frame is drawn.
    Sprite* add(Texture2D* t, float x, float y, int z = 0) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(x, y);
        scene->addChild(s, z);
        return s;
    }
    Color4B at(float x, float y) { return h.frame().pixelAtDesign(x, y); }
    int drawCalls() { return Director::getInstance()->getRenderer()->lastFrameDrawCalls(); }
    Headless h;
    Scene* scene = nullptr;
};

TEST_F(RendererTest, ConsecutiveDrawsOfOneTextureAndBlendAreOneCall) {
    Ref<Texture2D> a(solidTexture(8, 8, kRed)), b(solidTexture(8, 8, kGreen));
    // Fifty sprites of 8 pixels, 10 apart, all share one texture and the normal blend, so nothing
    // forces a new call between them.
    for (int i = 0; i < 50; ++i) {
        add(a.get(), 10.0f + i * 10, 100);
    }
    h.step(1);
    EXPECT_EQ(drawCalls(), 1);
    add(b.get(), 10, 200);                                    // another texture: a second call
    add(a.get(), 20, 200)->setBlendMode(BlendMode::Additive); // same texture, other blend: a third
    h.step(1);
    EXPECT_EQ(drawCalls(), 3);
}

// Opaque fills replace what is below; translucent ones blend, in every blend mode.
TEST_F(RendererTest, SolidRectsReplaceOrBlendByOpacity) {
    scene->addChild(LayerColor::create({200, 0, 0, 255}), -1);
    struct Case {
        Color4B fill;
        BlendMode blend;
        Color4B want;
    };
    // Worked over the red 200 backdrop: blue 200 at alpha 128 gives 200 * 128 / 255 = 100 blue and
    // leaves 200 * 127 / 255 = 100 red. Additive keeps the 200 red and adds 100 green. Multiply
    // gives 200 * 128 / 255 = 100 red, and the backdrop's zero channels stay zero.
    const Case cases[] = {
        {{0, 100, 0, 255}, BlendMode::Normal, {0, 100, 0, 255}},
        {{0, 0, 200, 128}, BlendMode::Normal, {100, 0, 100, 255}},
        {{0, 100, 0, 255}, BlendMode::Additive, {200, 100, 0, 255}},
        {{128, 255, 255, 255}, BlendMode::Multiply, {100, 0, 0, 255}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        LayerColor* l = LayerColor::create(cases[i].fill, 40, 40);
        l->setBlendMode(cases[i].blend);
        l->setPosition(100.0f + 100.0f * static_cast<float>(i), 100);
        scene->addChild(l);
    }
    h.step(1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Rectangle i covers x from 100 + 100 * i to 140 + 100 * i, so this is its middle, and x +
        // 30 lies 10 past its right edge, where the backdrop must be untouched.
        float x = 120.0f + 100.0f * static_cast<float>(i);
        EXPECT_TRUE(near(at(x, 120), cases[i].want, 2)) << i << ": " << at(x, 120);
        EXPECT_TRUE(near(at(x + 30, 120), {200, 0, 0, 255}, 0)) << i << ": only the rectangle";
    }
}

// Within one batch, quads drawn as copies and turned ones drawn as triangles keep their order.
TEST_F(RendererTest, CopiedAndTurnedQuadsOfOneBatchKeepTheirOrder) {
    Ref<Texture2D> two(makeTexture(40, 20, [](int x, int) { return x < 20 ? kRed : kGreen; }));
    auto part = [&](bool green, float x, float turn) {
        // The left 20 columns of the texture are red and the right 20 green. Both parts come from
        // one texture so that they can share a batch.
        Sprite* s = Sprite::createWithTexture(two.get(), {green ? 20.0f : 0.0f, 0, 20, 20});
        s->setPosition(x, 100);
        s->setRotation(turn);
        scene->addChild(s);
    };
    part(true, 100, 30); // under the upright red one
    part(false, 100, 0);
    part(false, 200, 0); // under the turned green one
    part(true, 200, 30);
    h.step(1);
    // A single call shows that the four quads really share a batch; with separate calls the
    // colours below would say nothing about order inside one.
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_TRUE(near(at(100, 100), kRed)) << at(100, 100);
    EXPECT_TRUE(near(at(200, 100), kGreen)) << at(200, 100);
}

TEST_F(RendererTest, BlendModes) {
    scene->addChild(LayerColor::create({100, 0, 0, 255}), -1);
    // Over the red 100 backdrop, alpha 128 mixes to 100 * 127 / 255 = 50 red and 200 * 128 / 255 =
    // 100 green. The additive sprite adds the same 100 green but keeps all 100 of the red.
    Texture2D* half = solidTexture(20, 20, {0, 200, 0, 128});
    add(half, 100, 100);
    add(half, 200, 100)->setBlendMode(BlendMode::Additive);
    Sprite* tinted = add(solidTexture(20, 20, kWhite), 300, 100);
    // The tint multiplies the texture's colour, so a white texture comes out as the tint itself.
    tinted->setColor({0, 0, 255});
    tinted->setOpacity(255);
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), {50, 100, 0, 255}, 3)) << at(100, 100);  // mixed
    EXPECT_TRUE(near(at(200, 100), {100, 100, 0, 255}, 3)) << at(200, 100); // added
    EXPECT_TRUE(near(at(300, 100), kBlue)) << at(300, 100);
}

// An opaque picture (a background) at full opacity is copied as it is; faded or tinted it
// still mixes with what is below.
TEST_F(RendererTest, OpaquePicturesCopyAtFullOpacityAndBlendWhenFaded) {
    scene->addChild(LayerColor::create({200, 0, 0, 255}), -1);
    Ref<Texture2D> opaque(solidTexture(20, 20, {0, 0, 200, 255}));
    add(opaque.get(), 100, 100);
    // Fading makes an opaque texture translucent: 200 * 128 / 255 = 100 blue over 200 * 127 / 255
    // = 100 red. Copying it here would hide the red.
    add(opaque.get(), 200, 100)->setOpacity(128);
    // Full opacity alone does not permit a copy: the additive blend must keep the backdrop's red
    // 200 beside the blue 200.
    add(opaque.get(), 300, 100)->setBlendMode(BlendMode::Additive);
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), {0, 0, 200, 255}, 0)) << at(100, 100);
    EXPECT_TRUE(near(at(200, 100), {100, 0, 100, 255}, 2)) << at(200, 100);
    EXPECT_TRUE(near(at(300, 100), {200, 0, 200, 255}, 2)) << at(300, 100);
}

TEST_F(RendererTest, TextureRectShowsThePartOfTheTexture) {
    Ref<Texture2D> strip(makeTexture(40, 10, [](int x, int) {
        return x < 10 ? kRed : x < 20 ? kGreen : x < 30 ? kBlue : kWhite;
    }));
    // The strip has four bands of 10 pixels, and a rectangle starting at x 20 picks the blue one.
    // The content size follows the rectangle, not the 40x10 texture.
    Sprite* s = Sprite::createWithTexture(strip.get(), {20, 0, 10, 10});
    s->setPosition(100, 100);
    scene->addChild(s);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), kBlue));
    s->setTextureRect({10, 0, 10, 10});
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), kGreen));
    // The sprite spans 95 to 105, so 107 would be coloured only if neighbouring texels were drawn
    // too.
    EXPECT_TRUE(near(at(107, 100), kBlack)) << "nothing outside the rectangle";
}

// An atlas frame stored turned 90 degrees clockwise, and a trimmed one with an offset.
TEST_F(RendererTest, RotatedAndTrimmedFramesDrawUpright) {
    // Upright picture 20x10: left half red, right half green. Turned clockwise into the
    // texture it is 10 wide, 20 tall: red on top, green below.
    Ref<Texture2D> atlas(makeTexture(32, 32, [](int x, int y) {
        if (x < 10 && y < 20) {
            return y < 10 ? kRed : kGreen;
        }
        return Color4B{0, 0, 0, 0};
    }));
    // The rectangle gives the upright size, 20x10, although the texels occupy 10x20 in the atlas;
    // the true flag marks the frame as stored turned.
    SpriteFrame rotated(atlas.get(), {0, 0, 20, 10}, true, {0, 0}, {20, 10});
    Sprite* s = Sprite::createWithSpriteFrame(rotated);
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 100);
    scene->addChild(s);
    // Trimmed: the 20x10 picture sits in a 40x30 original, its centre 5 right, 3 down.
    SpriteFrame trimmed(atlas.get(), {0, 0, 20, 10}, true, {5, -3}, {40, 30});
    Sprite* t = Sprite::createWithSpriteFrame(trimmed);
    t->setPosition(200, 200);
    scene->addChild(t);
    h.step(1);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_TRUE(near(at(95, 100), kRed)) << at(95, 100);
    EXPECT_TRUE(near(at(105, 100), kGreen)) << at(105, 100);
    EXPECT_EQ(t->getContentSize(), Size(40, 30));
    // The original box spans x 180 to 220 around the sprite, and the picture's centre is at (205,
    // 197). It therefore covers 195 to 215, red up to 205 and green after it, while 190 is inside
    // the box but outside the picture.
    EXPECT_TRUE(near(at(200, 197), kRed)) << at(200, 197);
    EXPECT_TRUE(near(at(210, 197), kGreen)) << at(210, 197);
    EXPECT_TRUE(near(at(190, 197), kBlack)) << "trimmed away";
    // The same frame, flipped, mirrors inside its untrimmed box.
    t->setFlipX(true);
    h.step(1);
    // The trim offset mirrors too: the picture now spans 185..205.
    EXPECT_TRUE(near(at(190, 197), kGreen)) << at(190, 197);
    EXPECT_TRUE(near(at(200, 197), kRed)) << at(200, 197);
    EXPECT_TRUE(near(at(210, 197), kBlack)) << at(210, 197);
    // Flipping changes only how the frame is drawn, so the sprite still counts as showing it.
    EXPECT_TRUE(t->isFrameDisplayed(trimmed));
}

TEST_F(RendererTest, TextureCacheSharesOneTexturePerFileAndReportsMissingFiles) {
    std::string dir = h.dataDir();
    // Unequal sides, 6 by 4, would expose a swapped width and height.
    Image::filled(6, 4, kGreen).savePng(dir + "green.png");
    FileUtils::getInstance()->addSearchPath(dir, true);
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("green.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 4);
    // The same pointer must come back: a second request for a file shares the loaded texture.
    EXPECT_EQ(cache->addImage("green.png"), t);
    EXPECT_EQ(cache->addImage("no-such-picture.png"), nullptr);
    // A missing picture yields a null sprite, so callers have to check the result before using it.
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    Sprite* s = Sprite::create("green.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(50, 50);
    scene->addChild(s);
    h.step(1);
    EXPECT_TRUE(near(at(50, 50), kGreen));
}

TEST_F(RendererTest, SavePngWritesTheFrame) {
    // Three different channel values would reveal channels swapped on the way to the file or back.
    // PNG is lossless, hence the zero tolerance below.
    scene->addChild(LayerColor::create({10, 200, 30, 255}));
    h.step(1);
    std::string path = h.dataDir() + "frame.png";
    ASSERT_TRUE(h.savePng(path));
    Image back;
    ASSERT_TRUE(Image::loadFile(path, back));
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 480);
    EXPECT_TRUE(near(back.pixel(400, 240), {10, 200, 30, 255}, 0));
}

TEST_F(RendererTest, PixelTexturesCanBeUpdatedAndFiltered) {
    Ref<Texture2D> t(solidTexture(4, 4, kRed));
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setScale(10);
    s->setPosition(100, 100);
    scene->addChild(s);
    // Four bytes per texel in the order red, green, blue, alpha. The vector starts at zero, so
    // only blue and alpha need setting.
    std::vector<uint8_t> blue(4 * 4 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    ASSERT_TRUE(t->updatePixels(blue.data()));
    // All texels are alike, so linear filtering has to give the same blue as no filtering.
    t->setFilter(Texture2D::Filter::Linear);
    h.step(1);
    EXPECT_TRUE(near(at(100, 100), kBlue));
}

} // namespace
