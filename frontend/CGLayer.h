#pragma once
// The title picture: a four-second title card with no input of its own that ends in the main
// menu. Made by createTitlePictureScene (app/ScreenFactories.h); stores itself in the
// `cgLayer` slot of Global; switches sound on.

#include "engine/Layer.h"

namespace eng {
class Scene;
class Sprite;
} // namespace eng

/// The title card. Its pictures grow in one after another, then the main menu replaces it.
class CGLayer : public eng::Layer {
public:
    /// A new scene holding a new title picture (autoreleased).
    static eng::Scene* scene();
    /// The layer (autoreleased), or null when its set-up fails.
    static CGLayer* create();
    ~CGLayer() override;

    void keyBackClicked() override;

private:
    CGLayer() = default;
    bool init() override;

    void showVehicle();
    void showBoy();
    void showGirl();
    void showTitle();
    void toMainMenu();

    eng::Sprite* boy_ = nullptr;
    eng::Sprite* girl_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* vehicle_ = nullptr;
};
