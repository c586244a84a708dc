/*
 * Lays the shots out six to a row as sprites in one engine scene, renders that scene offscreen and
 * saves the frame as a PNG. The grid is measured first, because the headless fixture and the
 * design resolution both take their size from it; textures, sprites and captions are made after
 * that, while the fixture is alive. A shot without a valid picture still keeps its cell and its
 * caption.
 */
#include "bench/tour/ContactSheet.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "tests/support/Headless.h"

#include <algorithm>

namespace {

constexpr int kColumns = 6;
constexpr float kScale = 0.3f; // 800x480 → 240x144
constexpr int kCellWidth = 250;
constexpr int kCellHeight = 170;
constexpr int kCaptionHeight = 20;

} // namespace

bool writeContactSheet(const std::vector<TourShot>& shots, const std::string& path) {
    if (shots.empty()) {
        return false;
    }
    // Rounds up, so a partly filled last row gets its full height: 7 shots give (7 + 5) / 6 = 2
    // rows and a sheet of 1500x340.
    const int rows = (static_cast<int>(shots.size()) + kColumns - 1) / kColumns;
    const int width = kColumns * kCellWidth;
    const int height = rows * kCellHeight;
    bulwark::test::Headless headless(nullptr, width, height);
    eng::Director::getInstance()->setDesignResolutionSize(static_cast<float>(width),
                                                          static_cast<float>(height));
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create(eng::Color4B{40, 40, 48, 255}));
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Design space has y up: the first row is at the top.
        const float left = static_cast<float>(column * kCellWidth) + 5;
        const float top = static_cast<float>(height - row * kCellHeight) - 3;
        if (shots[i].image.valid()) {
            eng::Texture2D* texture = eng::Texture2D::createWithImage(shots[i].image);
            if (eng::Sprite* picture =
                    texture ? eng::Sprite::createWithTexture(texture) : nullptr) {
                picture->setAnchorPoint(eng::Vec2(0, 1));
                picture->setScale(kScale);
                picture->setPosition(eng::Vec2(left, top));
                scene->addChild(picture);
            }
        }
        // The caption is centred 480 * 0.3 + 20 / 2 = 154 units below the top of the picture,
        // which keeps it inside the 170 high cell.
        if (eng::LabelTTF* caption = eng::LabelTTF::create(shots[i].name, "Arial", 13)) {
            caption->setAnchorPoint(eng::Vec2(0, 0.5f));
            caption->setPosition(
                eng::Vec2(left, top - 480 * kScale - static_cast<float>(kCaptionHeight) / 2));
            scene->addChild(caption);
        }
    }
    headless.run(scene);
    headless.step(1);
    return headless.savePng(path);
}
