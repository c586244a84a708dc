#pragma once
// The pause screen over a battle: continue, or back to the main menu. Opened by the HUD's
// pause button, the battle's back key and the application going to the background (through
// createPauseScreen, app/ScreenFactories.h), added to the battle scene.
//
// Stores itself in `Global::pauseLayer` (cleared by its destructor); sets `CanvasIndex` to 40
// while shown and 20 on continue. Pauses the director, so nothing of the battle moves (the
// HUD and its coin-gift countdown included) while buttons keep working.

#include "engine/Layer.h"

namespace eng {
class Object;
} // namespace eng

class PauseLayer : public eng::Layer {
public:
    /// Prefer creatPauseLayer; public so that createAutoreleased<T>() can build it. Stores
    /// itself in `Global::pauseLayer`; its set-up pauses the director.
    PauseLayer();
    /// Clears `Global::pauseLayer` if it still points here.
    ~PauseLayer() override;

    /// A new pause screen (autoreleased) for the caller to add to the battle scene; null on
    /// failure.
    static PauseLayer* creatPauseLayer();
    bool init() override;

    /// Back key: asks the host to handle leaving the game; the pause screen stays.
    void keyBackClicked() override;
    /// Does no work of its own.
    void update(float dt) override;

    /// Continue: the battle goes on where it stopped.
    void onCont(eng::Object* sender);
    /// Main menu: the battle is abandoned, nothing is recorded.
    void onBack(eng::Object* sender);

private:
    /// The battle was already stopped by another overlay (gun list, prompt, tutorial, story)
    /// when the pause screen came; continue then leaves it stopped.
    bool battleWasPaused_ = false;
};
