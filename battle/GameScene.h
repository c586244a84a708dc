#pragma once
// The battle scene: the battle layer and, above it, the HUD. Overlays of the battle (pause
// screen, tutorial pages, story, results) are added to it as children. Created by
// createBattleScene (app/ScreenFactories.h); stores itself in `Global::gameScene`, cleared by
// its destructor. Sets `CanvasIndex` to 20; may start the tutorial or a story.

#include "engine/Scene.h"

class GameScene : public eng::Scene {
public:
    /// A new battle scene of level (`g_GameLevel`, `g_GameSmlLevel`) (autoreleased); null if
    /// its set-up fails.
    static GameScene* create();

    GameScene();
    /// Removes every child, clears its Global slot.
    ~GameScene() override;
    bool init() override;
};
