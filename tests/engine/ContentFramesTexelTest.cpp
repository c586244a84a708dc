// Every frame of every generated atlas draws texel for texel, upright and mirrored.
#include "engine/Image.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/Headless.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace eng;
using bulwark::test::Headless;

namespace {

// Opaque texels of the frame whose pixel differs from the source (translucent ones are
// blended over the background).
int wrongPixels(const Image& frame, const Sprite* s, const Image& atlas, const AtlasFrameInfo& f,
                bool flipped) {
    // The quad gives the sprite's corners in its own space, before the node's transform. Taking
    // the smaller x of the first two corners finds the left edge whichever way round they are, so
    // a mirrored sprite needs no special case.
    Vertex q[4];
    s->getQuad(q);
    float x0 = std::min(q[0].x, q[1].x), y0 = q[0].y;
    AffineTransform m = s->nodeToWorldTransform();
    int wrong = 0;
    for (int j = 0; j < f.height; ++j) {
        for (int i = 0; i < f.width; ++i) {
            // A mirrored sprite shows source column width - 1 - i at screen column i: for a width
            // of 10, column 0 shows column 9. In a turned frame the upright row j becomes an atlas
            // column counted from the right, so a 10 x 4 frame fills 4 x 10 texels and its top
            // left texel lies at (f.x + 3, f.y).
            int pi = flipped ? f.width - 1 - i : i;
            // Rotated frames are stored turned clockwise.
            Color4B want = f.rotated ? atlas.pixel(f.x + f.height - 1 - j, f.y + pi)
                                     : atlas.pixel(f.x + pi, f.y + j);
            if (want.a != 255) {
                continue;
            }
            // Adding half a unit aims at the texel's centre, away from the edges where rounding
            // could pick a neighbour. Row j counts down from the top while node space has y up,
            // hence the subtraction.
            Vec2 p = m.apply({x0 + i + 0.5f, y0 + f.height - j - 0.5f});
            // World units are used directly as pixels, so the frame has to be rendered at design
            // size; the image counts its rows from the top.
            Color4B got = frame.pixel(static_cast<int>(std::floor(p.x)),
                                      static_cast<int>(std::floor(frame.height - p.y)));
            wrong += got.r != want.r || got.g != want.g || got.b != want.b;
        }
    }
    return wrong;
}

TEST(ContentFramesTexel, EveryAtlasFrameShowsItsTexels) {
    Headless h;
    std::string dir = Headless::contentDir();
    ASSERT_FALSE(dir.empty());
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".plist") {
            continue;
        }
        std::string rel = std::filesystem::relative(entry.path(), dir).string();
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto atlas = parseAtlas(PropertyList::parseDictionary(text.str(), rel), rel, nullptr);
        if (!atlas || atlas->frames.empty()) {
            continue; // a particle file
        }
        // A second copy read straight from the file, to compare with what the engine drew.
        Image pixels;
        ASSERT_TRUE(Image::loadFile(dir + atlas->textureFile, pixels)) << atlas->textureFile;
        // The frames have to be in the cache before sprites can be created by frame name below.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(rel)) << rel;
        for (const AtlasFrameInfo& f : atlas->frames) {
            for (bool flipped : {false, true}) {
                Scene* scene = Scene::create();
                Sprite* s = Sprite::createWithSpriteFrameName(f.name);
                ASSERT_NE(s, nullptr) << f.name;
                // With the anchor in the corner and a whole-numbered position, texels fall exactly
                // on pixels.
                s->setAnchorPoint({0, 0});
                s->setPosition(3, 2);
                s->setFlipX(flipped);
                scene->addChild(s);
                h.run(scene);
                h.step(1);
                EXPECT_EQ(wrongPixels(h.frame(), s, pixels, f, flipped), 0)
                    << rel << ": " << f.name << (flipped ? " flipped" : "")
                    << (f.rotated ? " (stored turned)" : "");
                ++checked;
            }
        }
    }
    // Without this, a content folder with no atlas in it would pass without comparing anything.
    EXPECT_GT(checked, 0);
}

} // namespace
