/*
 * Starts the demo and divides the window into a grid with one framed cell per entry of kDemos. The
 * application sets up the director, then creates the scene, whose DemoLayer calls each entry's
 * build function once during init. After that the cells run by themselves, and the layer only
 * waits for the back key.
 */
#include "host/desktop/demo/DemoScene.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "host/desktop/demo/Demo.h"

#include <iterator>

namespace {

// The features shown, left to right, bottom row first. One line per feature file.
// clang-format off
constexpr DemoEntry kDemos[] = {
    {"sprites", buildSpritesDemo},
    {"colour layer", buildLayerColorDemo},
    {"actions", buildActionsDemo},
    {"transforms", buildTransformDemo},
    {"touch", buildTouchDemo},
    {"atlas sprite", buildAtlasDemo},
    {"labels", buildLabelsDemo},
    {"menu", buildMenuDemo},
    {"particles", buildParticlesDemo},
    {"motion streak", buildStreakDemo},
    {"SPX animation", buildSpxDemo},
};
// clang-format on

constexpr int kColumns = 4;

// The root layer: lays out the cells and ends the loop on the back key.
class DemoLayer : public eng::Layer {
public:
    bool init() override {
        if (!eng::Layer::init()) {
            return false;
        }
        eng::Size win = eng::Director::getInstance()->getWinSize();
        // Order -10 keeps the backdrop behind the frames, which are added at the default order.
        addChild(eng::LayerColor::create({24, 28, 36, 255}), -10);
        int count = static_cast<int>(std::size(kDemos));
        // Rounds up so that a part-filled row still counts: 11 entries in 4 columns give (11 + 3)
        // / 4 = 3 rows.
        int rows = (count + kColumns - 1) / kColumns;
        eng::Size cell{win.width / kColumns, win.height / static_cast<float>(rows)};
        for (int i = 0; i < count; ++i) {
            // Row 0 is at the bottom because y grows upwards.
            int col = i % kColumns, row = i / kColumns;
            auto* frame =
                eng::LayerColor::create({static_cast<uint8_t>(36 + 8 * (i % 2)), 40, 52, 255},
                                        cell.width - 4, cell.height - 4);
            // Each frame is 4 smaller than its cell and shifted by 2, which leaves an even gap of
            // 4 between neighbours.
            frame->setPosition(col * cell.width + 2, row * cell.height + 2);
            addChild(frame);
            // The feature gets the frame as its parent and the frame's size, not the full cell's,
            // so its coordinates start at the frame's corner.
            kDemos[i].build(frame, {cell.width - 4, cell.height - 4});
        }
        // Asks for key events, which keyBackClicked depends on.
        setKeypadEnabled(true);
        return true;
    }
    void keyBackClicked() override { eng::Director::getInstance()->end(); }
};

} // namespace

eng::Scene* createDemoScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::createAutoreleased<DemoLayer>());
    return scene;
}

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    // Set before the scene is created, since DemoLayer::init reads the window size once and does
    // not lay out again.
    director->setDesignResolutionSize(800, 480);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(createDemoScene());
    return true;
}
