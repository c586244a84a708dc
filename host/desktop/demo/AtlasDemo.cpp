// An atlas sprite: a sheet and its property list (format 2, one frame stored rotated) are
// written as files, loaded through the sprite-frame cache and played as a frame animation.
#include "engine/Image.h"
#include "engine/PropertyList.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Interval.h"
#include "host/desktop/demo/ContentDemoArt.h"
#include "host/desktop/demo/Demo.h"

#include <cstdio>
#include <string>

namespace {

// Three 24 x 24 tiles in a 64 x 64 sheet: a ring of growing thickness in three colours.
// Tile 2 is stored turned 90 degrees clockwise, as packers do to save room.
void paintTile(eng::Image& img, int ox, int oy, int index, bool rotated) {
    const eng::Color4B colours[] = {{230, 80, 60, 255}, {240, 200, 60, 255}, {80, 200, 120, 255}};
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // (ux, uy) is the upright pixel that stored pixel (x, y) shows.
            int ux = rotated ? y : x;
            int uy = rotated ? 23 - x : y;
            float dx = static_cast<float>(ux) - 11.5f, dy = static_cast<float>(uy) - 11.5f;
            float d2 = dx * dx + dy * dy;
            float inner = 6.0f - 2.0f * static_cast<float>(index);
            bool ring = d2 <= 11.5f * 11.5f && d2 >= inner * inner;
            bool mark = ux < 6 && uy < 6; // a corner mark shows the tile upright
            eng::Color4B c = ring   ? colours[index]
                             : mark ? eng::Color4B{255, 255, 255, 255}
                                    : eng::Color4B{0, 0, 0, 0};
            uint8_t* p = &img.rgba[(static_cast<size_t>(oy + y) * img.width + ox + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

std::string writeAtlas() {
    std::string folder = demoAssetFolder();
    eng::Image sheet = eng::Image::filled(64, 64, {0, 0, 0, 0});
    paintTile(sheet, 0, 0, 0, false);
    paintTile(sheet, 28, 0, 1, false);
    paintTile(sheet, 0, 28, 2, true);
    sheet.savePng(folder + "demo_sheet.png");
    auto frame = [](const char* rect, bool rotated) {
        return eng::Value(eng::ValueMap{{"frame", eng::Value(rect)},
                                        {"offset", eng::Value("{0,0}")},
                                        {"rotated", eng::Value(rotated)},
                                        {"sourceColorRect", eng::Value("{{0,0},{24,24}}")},
                                        {"sourceSize", eng::Value("{24,24}")}});
    };
    eng::Value plist(eng::ValueMap{
        {"frames", eng::Value(eng::ValueMap{{"ring0.png", frame("{{0,0},{24,24}}", false)},
                                            {"ring1.png", frame("{{28,0},{24,24}}", false)},
                                            {"ring2.png", frame("{{0,28},{24,24}}", true)}})},
        {"metadata", eng::Value(eng::ValueMap{{"format", eng::Value(2)},
                                              {"textureFileName", eng::Value("demo_sheet.png")},
                                              {"size", eng::Value("{64,64}")}})}});
    std::string path = folder + "demo_sheet.plist";
    std::string text = eng::PropertyList::write(plist);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

} // namespace

void buildAtlasDemo(eng::Node* cell, const eng::Size& size) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    if (!cache->addSpriteFramesWithFile(writeAtlas())) {
        return; // logged by the cache
    }
    std::vector<eng::SpriteFrame> frames;
    for (int i = 0; i < 3; ++i) {
        eng::SpriteFrame f = cache->spriteFrameByName("ring" + std::to_string(i) + ".png");
        if (!f.valid()) {
            return;
        }
        frames.push_back(f);
        eng::Sprite* still =
            eng::Sprite::createWithSpriteFrameName("ring" + std::to_string(i) + ".png");
        still->setPosition(size.width * (0.25f + 0.25f * static_cast<float>(i)),
                           size.height * 0.72f);
        still->setScale(1.5f);
        cell->addChild(still);
    }
    eng::Sprite* animated = eng::Sprite::createWithSpriteFrame(frames[0]);
    animated->setPosition(size.width / 2, size.height * 0.3f);
    animated->setScale(2.5f);
    animated->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.25f))));
    cell->addChild(animated);
}
