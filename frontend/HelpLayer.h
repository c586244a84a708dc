#pragma once
// The help page: one full-screen picture; a tap anywhere goes back to the main menu.
// Made by createHelpScene (app/ScreenFactories.h). Touches no game state.

#include "engine/Layer.h"

namespace eng {
class Object;
} // namespace eng

class HelpLayer : public eng::Layer {
public:
    /// A new help page (autoreleased), for a new scene; null when set-up fails.
    static HelpLayer* create();
    HelpLayer() = default;
    bool init() override;

    /// The screen-wide invisible button: back to the main menu.
    void OnBack(eng::Object* sender);
    /// The back key asks the host to handle leaving the game.
    void keyBackClicked() override;
};
