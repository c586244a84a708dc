// Drawing, the cache and the wall clock on the headless engine (offscreen 800 x 480 frames).
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "io/GE_Path.h"
#include "io/GE_Time.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Manager.h"
#include "spx/SPX_Render.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"
#include "spx/SPX_Writer.h"
#include "tests/spx/TileCorners.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255}, kBlack{0, 0, 0, 255};

// The tile: 40 x 20 at (20, 10) of an 80 x 40 image, its quarters red (top left), green (top
// right), blue (bottom left) and yellow (bottom right); magenta around it, so that wrong
// texture coordinates show.
constexpr int kTexW = 80, kTexH = 40, kTileX = 20, kTileY = 10, kTileW = 40, kTileH = 20;

eng::Image tileImage() {
    eng::Image img = eng::Image::filled(kTexW, kTexH, kMagenta);
    for (int y = 0; y < kTileH; ++y) {
        for (int x = 0; x < kTileW; ++x) {
            bool right = x >= kTileW / 2, bottom = y >= kTileH / 2;
            eng::Color4B c = bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
            uint8_t* p = &img.rgba[static_cast<size_t>(((kTileY + y) * kTexW + kTileX + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return img;
}

// Colour of quad point (px, py) of the tile.
eng::Color4B expectedColour(float px, float py) {
    bool right = px >= kTileW / 2.0f, bottom = py >= kTileH / 2.0f;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

// One frame with one tile element at (ex, ey) under `transform`.
SPX_Data* oneTileData(int transform, int ex, int ey) {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    w.AddTile(set, kTileX, kTileY, kTileX + kTileW, kTileY + kTileH);
    int f = w.AddFrame(0, 0, 100, 100);
    w.AddElement(f, set, 0, transform, ex, ey);
    w.AddItem(w.AddAction("still", false), f);
    auto bytes = w.Build();
    auto* data = new SPX_Data();
    EXPECT_EQ(data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
    return data;
}

// Texture factories answer autoreleased textures: the handle takes a reference of its own.
std::shared_ptr<eng::Texture2D> wrap(eng::Texture2D* t) {
    t->retain();
    return std::shared_ptr<eng::Texture2D>(t, [](eng::Texture2D* p) { p->release(); });
}

bool isTileColour(eng::Color4B c) {
    return c == kRed || c == kGreen || c == kBlue || c == kYellow || c == kMagenta;
}

std::string hex(eng::Color4B c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

// M(k) = X^c * H^b * V^a of the file's y-down space as {m00, m01, m10, m11} (column vectors).
std::array<int, 4> transformMatrix(int k) {
    std::array<int, 4> m = {1, 0, 0, (k & 1) != 0 ? -1 : 1}; // V
    if ((k & 2) != 0) {
        m[0] = -m[0]; // H negates the first row
        m[1] = -m[1];
    }
    if ((k & 4) != 0) {
        m = {m[2], m[3], m[0], m[1]}; // X swaps the rows
    }
    return m;
}

// A 6 x 3 grid of 4-pixel cells, each its own colour, at (8, 4) of a 40 x 20 image; grey
// around it. No cell colour is black (the frame's background) or grey.
constexpr int kCell = 4, kCellsX = 6, kCellsY = 3, kGridX = 8, kGridY = 4;
constexpr eng::Color4B kGrey{128, 128, 128, 255};

eng::Color4B cellColour(int cx, int cy) {
    return eng::Color4B{static_cast<uint8_t>(40 + 40 * cx), static_cast<uint8_t>(60 + 80 * cy), 200,
                        255};
}

bool isCellColour(eng::Color4B c) {
    for (int cy = 0; cy < kCellsY; ++cy) {
        for (int cx = 0; cx < kCellsX; ++cx) {
            if (c == cellColour(cx, cy)) {
                return true;
            }
        }
    }
    return false;
}

SPX_Data* gridData(int transform, int ex, int ey) {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    w.AddTile(set, kGridX, kGridY, kGridX + kCellsX * kCell, kGridY + kCellsY * kCell);
    int f = w.AddFrame(0, 0, 100, 100);
    w.AddElement(f, set, 0, transform, ex, ey);
    w.AddItem(w.AddAction("still", false), f);
    auto bytes = w.Build();
    auto* data = new SPX_Data();
    EXPECT_EQ(data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())), SPX_OK);
    return data;
}

// Draws a frame with only a sprite of `data` in the scene, its bitmap set to `texture`, its
// origin at `at`; takes over the caller's reference to `data`.
void drawAlone(bulwark::test::Headless& h, SPX_Data* data,
               const std::shared_ptr<eng::Texture2D>& texture, eng::Vec2 at, eng::Image& frame) {
    data->GetBitmaps()[0].texture = texture;
    auto* sprite = new SPX_Sprite();
    ASSERT_TRUE(sprite->InitSprite(data));
    data->release();
    sprite->setAnchorPoint(eng::Vec2(0, 0));
    sprite->setPosition(at);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(sprite);
    sprite->release();
    h.run(scene);
    frame = h.frame();
}

} // namespace

TEST(SpxDraw, TileCornersUnderEveryTransform) {
    bulwark::test::Headless h;
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(
        tileImage().rgba.data(), kTexW, kTexH, eng::Texture2D::Filter::Nearest);
    ASSERT_NE(texture, nullptr);
    auto shared = wrap(texture);
    const eng::Vec2 node(300, 200);
    const int ex = 10, ey = 20; // element position, file y down
    // Sample points well inside each quarter of the tile.
    const eng::Vec2 samples[] = {{4, 3},
                                 {kTileW - 4.0f, 3},
                                 {4, kTileH - 3.0f},
                                 {kTileW - 4.0f, kTileH - 3.0f},
                                 {kTileW / 2.0f - 2, kTileH / 2.0f - 2}};
    for (int t = 0; t < 8; ++t) {
        SPX_Data* data = oneTileData(t, ex, ey);
        eng::Image frame;
        ASSERT_NO_FATAL_FAILURE(drawAlone(h, data, shared, node, frame));
        for (const eng::Vec2& q : samples) {
            // Sample at the centre of the quad pixel (q is its top-left corner).
            eng::Vec2 local =
                spxtest::tileCorner(t, ex, -ey, kTileW, kTileH, q.x + 0.5f, q.y + 0.5f);
            eng::Color4B got = frame.pixelAtDesign(node.x + local.x, node.y + local.y);
            EXPECT_EQ(hex(got), hex(expectedColour(q.x, q.y)))
                << "transform " << t << " quad point " << q.x << "," << q.y;
        }
    }
}

TEST(SpxDraw, EveryTransformTurnsTheTileByItsMatrixInsideTheElementBox) {
    bulwark::test::Headless h;
    eng::Texture2D* texture = bulwark::test::makeTexture(40, 20, [](int x, int y) {
        int cx = x - kGridX, cy = y - kGridY;
        bool inGrid = cx >= 0 && cy >= 0 && cx < kCellsX * kCell && cy < kCellsY * kCell;
        return inGrid ? cellColour(cx / kCell, cy / kCell) : kGrey;
    });
    ASSERT_NE(texture, nullptr);
    auto shared = wrap(texture);
    const float W = kCellsX * kCell, H = kCellsY * kCell;
    const eng::Vec2 node(300, 200);
    const int ex = 10, ey = 20; // element position, file y down
    // On screen (y up), the box corner the tile's top-left cell must show in: 0 top left,
    // 1 top right, 2 bottom left, 3 bottom right. 5 is a clockwise quarter turn, 6 an
    // anticlockwise one.
    const int topLeftCellAt[8] = {0, 2, 1, 3, 0, 1, 2, 3};
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE("transform " + std::to_string(t));
        SPX_Data* data = gridData(t, ex, ey);
        eng::Image f;
        ASSERT_NO_FATAL_FAILURE(drawAlone(h, data, shared, node, f));

        // The box: from (ex, ey) right and down in the file's space, sides exchanged by a swap.
        const bool swapped = (t & 4) != 0;
        const float bw = swapped ? H : W, bh = swapped ? W : H;
        const float left = node.x + ex, top = node.y - ey, right = left + bw, bottom = top - bh;
        auto at = [&](float x, float y) { return f.pixelAtDesign(x, y); };
        for (float x : {left + 0.5f, (left + right) / 2, right - 0.5f}) {
            EXPECT_TRUE(isCellColour(at(x, top - 0.5f))) << "inside top at x " << x;
            EXPECT_TRUE(isCellColour(at(x, bottom + 0.5f))) << "inside bottom at x " << x;
            EXPECT_EQ(hex(at(x, top + 0.5f)), hex(kBlack)) << "above at x " << x;
            EXPECT_EQ(hex(at(x, bottom - 0.5f)), hex(kBlack)) << "below at x " << x;
        }
        for (float y : {bottom + 0.5f, (top + bottom) / 2, top - 0.5f}) {
            EXPECT_TRUE(isCellColour(at(left + 0.5f, y))) << "inside left at y " << y;
            EXPECT_TRUE(isCellColour(at(right - 0.5f, y))) << "inside right at y " << y;
            EXPECT_EQ(hex(at(left - 0.5f, y)), hex(kBlack)) << "left of it at y " << y;
            EXPECT_EQ(hex(at(right + 0.5f, y)), hex(kBlack)) << "right of it at y " << y;
        }

        // Every cell where M(t) sends it in the file's y-down space, the box's top-left corner
        // at the element position.
        const std::array<int, 4> m = transformMatrix(t);
        const float minX = std::min(0.0f, m[0] * W) + std::min(0.0f, m[1] * H);
        const float minY = std::min(0.0f, m[2] * W) + std::min(0.0f, m[3] * H);
        for (int cy = 0; cy < kCellsY; ++cy) {
            for (int cx = 0; cx < kCellsX; ++cx) {
                const float px = (cx + 0.5f) * kCell, py = (cy + 0.5f) * kCell;
                const float downX = ex + m[0] * px + m[1] * py - minX;
                const float downY = ey + m[2] * px + m[3] * py - minY;
                EXPECT_EQ(hex(at(node.x + downX, node.y - downY)), hex(cellColour(cx, cy)))
                    << "cell " << cx << "," << cy;
            }
        }

        const int corner = topLeftCellAt[t];
        const float cornerX = (corner & 1) != 0 ? right - kCell / 2.0f : left + kCell / 2.0f;
        const float cornerY = (corner & 2) != 0 ? bottom + kCell / 2.0f : top - kCell / 2.0f;
        EXPECT_EQ(hex(at(cornerX, cornerY)), hex(cellColour(0, 0)));
    }
}

TEST(SpxDraw, TileBoxesOfTransformsZeroAndTwo) {
    // A transform-0 tile at (10, 20) covers x 10..50, y -40..-20 of the node's space (a 40 x
    // 20 tile here); transform 2 covers the same box, mirrored.
    bulwark::test::Headless h;
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(
        tileImage().rgba.data(), kTexW, kTexH, eng::Texture2D::Filter::Nearest);
    auto shared = wrap(texture);
    for (int t : {0, 2}) {
        SPX_Data* data = oneTileData(t, 10, 20);
        eng::Image f;
        ASSERT_NO_FATAL_FAILURE(drawAlone(h, data, shared, eng::Vec2(400, 300), f));
        // Inside the corners of the box, and just outside it.
        eng::Color4B topLeft = f.pixelAtDesign(400 + 11.5f, 300 - 20.5f);
        eng::Color4B bottomRight = f.pixelAtDesign(400 + 48.5f, 300 - 39.5f);
        EXPECT_EQ(hex(topLeft), hex(t == 0 ? kRed : kGreen)) << t;
        EXPECT_EQ(hex(bottomRight), hex(t == 0 ? kYellow : kBlue)) << t;
        EXPECT_FALSE(isTileColour(f.pixelAtDesign(400 + 9.5f, 300 - 30))) << t;
        EXPECT_FALSE(isTileColour(f.pixelAtDesign(400 + 30, 300 - 19.5f))) << t;
        EXPECT_FALSE(isTileColour(f.pixelAtDesign(400 + 50.5f, 300 - 30))) << t;
        EXPECT_FALSE(isTileColour(f.pixelAtDesign(400 + 30, 300 - 40.5f))) << t;
    }
}

TEST(SpxDraw, SpriteLevelMirrorFlipsAboutTheNodeAxis) {
    bulwark::test::Headless h;
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(
        tileImage().rgba.data(), kTexW, kTexH, eng::Texture2D::Filter::Nearest);
    auto shared = wrap(texture);
    SPX_Data* data = oneTileData(0, 10, -40); // tile box x 10..50, y 0..40 (y up): 20..40
    data->GetBitmaps()[0].texture = shared;
    auto* left = new SPX_Sprite();
    auto* right = new SPX_Sprite();
    ASSERT_TRUE(left->InitSprite(data));
    ASSERT_TRUE(right->InitSprite(data));
    data->release();
    for (SPX_Sprite* s : {left, right}) {
        s->setAnchorPoint(eng::Vec2(0, 0));
    }
    left->setPosition(200, 100);
    right->setPosition(600, 100);
    right->SetTransform(2);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(left);
    scene->addChild(right);
    left->release();
    right->release();
    h.run(scene);
    eng::Image f = h.frame();
    // Unmirrored: red at the top left of the box. Mirrored about x = 600: the box spans
    // 550..590 and its top left is green.
    EXPECT_EQ(hex(f.pixelAtDesign(200 + 12.5f, 100 + 37.5f)), hex(kRed));
    EXPECT_EQ(hex(f.pixelAtDesign(600 - 47.5f, 100 + 37.5f)), hex(kGreen));
    EXPECT_EQ(hex(f.pixelAtDesign(600 - 12.5f, 100 + 37.5f)), hex(kRed));
}

TEST(SpxDraw, RenderTextureUsesTheSourceRectangle) {
    bulwark::test::Headless h;
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(
        tileImage().rgba.data(), kTexW, kTexH, eng::Texture2D::Filter::Nearest);
    auto shared = wrap(texture);
    // A node whose draw calls SPX_RenderTexture through the director's renderer.
    struct Drawer : eng::Node {
        eng::Texture2D* tex = nullptr;
        void draw(eng::Renderer&) override {
            SPX_RenderTexture(tex, kTileX, kTileY, kTileX + kTileW, kTileY + kTileH, 0, 100, -50);
            SPX_RenderTexture(tex, kTileX, kTileY, kTileX + kTileW, kTileY + kTileH, 5, 300, -50);
        }
    };
    auto* drawer = new Drawer();
    drawer->init();
    drawer->tex = texture;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(drawer);
    drawer->release();
    h.run(scene);
    eng::Image f = h.frame();
    // Top-left corner at (100, -50) y down, i.e. (100, 50) y up; the tile hangs below it.
    EXPECT_EQ(hex(f.pixelAtDesign(102.5f, 47.5f)), hex(kRed));
    EXPECT_EQ(hex(f.pixelAtDesign(137.5f, 32.5f)), hex(kYellow));
    // Turned clockwise, the box is 20 x 40 below (300, 50): red at its top right, yellow at
    // its bottom left.
    EXPECT_EQ(hex(f.pixelAtDesign(317.5f, 47.5f)), hex(kRed));
    EXPECT_EQ(hex(f.pixelAtDesign(302.5f, 12.5f)), hex(kYellow));
    EXPECT_FALSE(isTileColour(f.pixelAtDesign(320.5f, 30)));
    EXPECT_FALSE(isTileColour(f.pixelAtDesign(310, 9.5f)));
}

namespace {

// Writes a one-bitmap animation "<dir>/<name>.sprite" and its image "<dir>/<name>.png".
void writeAnimation(const std::filesystem::path& dir, const std::string& name, int frames) {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    w.AddTile(set, kTileX, kTileY, kTileX + kTileW, kTileY + kTileH);
    int action = w.AddAction("loop", false);
    for (int i = 0; i < frames; ++i) {
        int f = w.AddFrame(0, -kTileH, kTileW, 0);
        w.AddElement(f, set, 0, 0, 0, -kTileH);
        w.AddItem(action, f);
    }
    std::string error;
    ASSERT_TRUE(w.WriteFile((dir / (name + ".sprite")).string(), &error)) << error;
    ASSERT_TRUE(tileImage().savePng((dir / (name + ".png")).string()));
}

std::string fullPath(const char* name) {
    return eng::FileUtils::getInstance()->fullPathForFilename(name);
}

uint32_t engineClock() {
    return eng::Clock::wallMillis();
}

} // namespace

TEST(SpxManager, CachesLoadsOnceAndSharesData) {
    bulwark::test::Headless h;
    std::filesystem::path dir = h.dataDir();
    writeAnimation(dir, "npc3", 2);
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    GE_SetResourcePathResolver(fullPath);

    SPX_Sprite* a = SPX_Manager::AddcreateSprite("npc3.sprite");
    ASSERT_NE(a, nullptr);
    a->retain();
    // Changing the file does not matter: the second sprite comes from the cache.
    writeAnimation(dir, "npc3", 5);
    SPX_Sprite* b = SPX_Manager::AddcreateSprite("npc3.sprite");
    ASSERT_NE(b, nullptr);
    b->retain();
    EXPECT_EQ(a->GetData(), b->GetData());
    EXPECT_EQ(a->GetSequenceCount(), 2);
    ASSERT_NE(a->GetData()->GetBitmaps()[0].texture, nullptr);
    EXPECT_EQ(a->getTexture(), a->GetData()->GetBitmaps()[0].texture.get());
    EXPECT_EQ(SPX_Manager::sharedSpriteManager()->GetCacheCount(), 1u);

    // Released from the cache, the data lives on in the sprites; the next request reads anew.
    h.step(1); // the loader's reference has gone back with the frame's autorelease pool
    SPX_Data* old = a->GetData();
    SPX_Manager::sharedSpriteManager()->ReleaseSprite("npc3.sprite");
    EXPECT_EQ(SPX_Manager::sharedSpriteManager()->GetCacheCount(), 0u);
    EXPECT_EQ(old->retainCount(), 2);
    a->Update(0);
    EXPECT_EQ(a->GetSequenceIndex(), 1);
    SPX_Sprite* c = SPX_Manager::AddcreateSprite("npc3.sprite");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetData(), old);
    EXPECT_EQ(c->GetSequenceCount(), 5);

    SPX_Manager::sharedSpriteManager()->DeleteAll();
    EXPECT_EQ(SPX_Manager::sharedSpriteManager()->GetCacheCount(), 0u);
    a->release();
    b->release();
    SPX_Manager::purgeSharedSpriteManager();
    GE_SetResourcePathResolver(nullptr);
}

TEST(SpxManager, DataHandedOutStaysValidUntilTheFrameEnds) {
    bulwark::test::Headless h;
    std::filesystem::path dir = h.dataDir();
    writeAnimation(dir, "npc4", 3);
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    GE_SetResourcePathResolver(fullPath);

    SPX_Data* data = SPX_Manager::sharedSpriteManager()->addSpriteData("npc4.sprite");
    ASSERT_NE(data, nullptr);
    SPX_Manager::sharedSpriteManager()->ReleaseSprite("npc4.sprite");
    ASSERT_EQ(data->retainCount(), 1); // only the frame's autorelease pool holds it now
    EXPECT_EQ(data->GetActions().size(), 1u);
    data->retain();
    h.step(1);
    EXPECT_EQ(data->retainCount(), 1);
    data->release();

    SPX_Manager::purgeSharedSpriteManager();
    GE_SetResourcePathResolver(nullptr);
}

TEST(SpxManager, FailuresGiveNullAndCacheNothing) {
    bulwark::test::Headless h;
    std::filesystem::path dir = h.dataDir();
    std::ofstream(dir / "bad.sprite") << "SPX3 but not really";
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    GE_SetResourcePathResolver(fullPath);
    EXPECT_EQ(SPX_Manager::AddcreateSprite("missing.sprite"), nullptr);
    EXPECT_EQ(SPX_Manager::AddcreateSprite("bad.sprite"), nullptr);
    EXPECT_EQ(SPX_Manager::sharedSpriteManager()->GetCacheCount(), 0u);
    // A good file under the same name later loads.
    writeAnimation(dir, "bad", 1);
    EXPECT_NE(SPX_Manager::AddcreateSprite("bad.sprite"), nullptr);
    // An explicit image name that is missing still gives a sprite (it draws nothing).
    writeAnimation(dir, "other", 1);
    SPX_Sprite* noImage = SPX_Manager::AddcreateSprite("other.sprite", "nothing.png");
    ASSERT_NE(noImage, nullptr);
    EXPECT_EQ(noImage->GetData()->GetBitmaps()[0].texture, nullptr);
    SPX_Manager::purgeSharedSpriteManager();
    GE_SetResourcePathResolver(nullptr);
}

TEST(SpxManager, RunningSpritesFollowTheEngineClock) {
    bulwark::test::Headless h;
    std::filesystem::path dir = h.dataDir();
    writeAnimation(dir, "anim", 3);
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);
    GE_SetResourcePathResolver(fullPath);
    GE_SetTimeSource(engineClock);

    SPX_Sprite* sprite = SPX_Manager::AddcreateSprite("anim.sprite");
    ASSERT_NE(sprite, nullptr);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(sprite);
    h.run(scene);
    // Zero delays: one item per engine frame.
    int first = sprite->GetSequenceIndex();
    h.step(1);
    EXPECT_EQ(sprite->GetSequenceIndex(), (first + 1) % 3);
    h.step(1);
    EXPECT_EQ(sprite->GetSequenceIndex(), (first + 2) % 3);

    GE_SetTimeSource(nullptr);
    GE_SetResourcePathResolver(nullptr);
    SPX_Manager::purgeSharedSpriteManager();
}

TEST(SpxTextures, CreateSharesThroughTheCacheAndDeleteDropsIt) {
    bulwark::test::Headless h;
    std::filesystem::path dir = h.dataDir();
    ASSERT_TRUE(tileImage().savePng((dir / "tiles.png").string()));
    eng::FileUtils::getInstance()->addSearchPath(dir.string(), true);

    eng::Texture2D* a = SPX_CreateTexture("tiles.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SPX_CreateTexture("tiles.png"), a);
    EXPECT_EQ(a->getFilter(), eng::Texture2D::Filter::Linear);
    EXPECT_EQ(a->getPixelsWide(), kTexW);
    EXPECT_EQ(SPX_CreateTexture("missing.png"), nullptr);
    EXPECT_EQ(SPX_CreateTexture(nullptr), nullptr);

    // A holder keeps a deleted texture alive; the cache forgets it.
    std::shared_ptr<eng::Texture2D> held = SPX_LoadBitmapTexture("tiles.png");
    ASSERT_EQ(held.get(), a);
    ASSERT_EQ(eng::TextureCache::getInstance()->textureForKey("tiles.png"), a);
    SPX_DeleteTexture(a);
    SPX_DeleteTexture(nullptr);
    EXPECT_EQ(eng::TextureCache::getInstance()->textureForKey("tiles.png"), nullptr);
    EXPECT_EQ(held->getPixelsHigh(), kTexH);
    EXPECT_NE(SPX_CreateTexture("tiles.png"), nullptr);
}
