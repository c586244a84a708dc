#pragma once
// The record through which screens find the live layers of the game.

namespace eng {
class Layer;
class Node;
class Scene;
} // namespace eng

/// Plain, non-owning pointers to the layers and scenes alive now. Each object stores itself
/// into its slot when it is built and nobody clears the slot when it goes away, so a slot is
/// valid only while its screen is shown. Reached through `Singleton<Global>::instance()`.
struct Global {
    eng::Layer* gameLayer = nullptr;    ///< the battle layer `GameLayer`
    eng::Scene* gameScene = nullptr;    ///< the battle scene `GameScene`; overlays go here
    eng::Layer* uiLayer = nullptr;      ///< the battle HUD `UILayer`
    eng::Node* effectSprite = nullptr;  ///< the `EffectSprite` constructed last
    eng::Layer* menuLayer = nullptr;    ///< the main menu layer
    eng::Layer* cgLayer = nullptr;      ///< the title-picture layer
    eng::Layer* pauseLayer = nullptr;   ///< the pause screen
    eng::Layer* successLayer = nullptr; ///< the level-complete screen

    Global() = default;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    /// Sets every slot back to null.
    ~Global();
};
