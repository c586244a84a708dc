#pragma once
// The game-over screen, added over the frozen battle by createGameOverScreen()
// (app/ScreenFactories.h) when the player's health runs out. It shows the defeat banner,
// three empty star slots and `g_GameMoney`, stores nothing, and leads only to the main menu.
// Sets `CanvasIndex` to 60 and notifies the host with code 202.

#include "engine/Layer.h"

namespace eng {
class Object;
class SpriteFrameCache;
} // namespace eng

class Game_Over_Layer : public eng::Layer {
public:
    /// Builds the screen (autoreleased, for the caller to add to the battle scene); null on
    /// failure.
    static Game_Over_Layer* create();

    /// The main-menu button: back to the main menu (the battle goes with this scene).
    void OnBack(eng::Object* sender);
    /// The back key asks the host to handle leaving the game.
    void keyBackClicked() override;

    /// Prefer create(); public for eng::createAutoreleased.
    Game_Over_Layer() = default;
    /// The creation steps; false on failure.
    bool init() override;

private:
    eng::SpriteFrameCache* frameCache_ = nullptr; // the shared cache (not owned)
};
