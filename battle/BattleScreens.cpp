// The factories of the battle and its own overlays (app/ScreenFactories.h). Each body is a
// stand-in until its screen is built.

#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/PlaceholderScreen.h"
#include "app/ScreenFactories.h"
#include "engine/Scene.h"

#include <string>

namespace {

// A stand-in overlay that closes on a tap and lets the battle go on.
eng::Layer* closingOverlay(const std::string& name) {
    return PlaceholderScreen::create(name, [](PlaceholderScreen* self) {
        self->removeFromParentAndCleanup(true);
        CanvasIndex = 20;
        resumeGameLayer();
    });
}

} // namespace

eng::Layer* createPauseScreen() {
    return closingOverlay("PauseLayer (pause screen)");
}

eng::Layer* createInBattleHelp(int page) {
    return closingOverlay("InHelpLayer (tutorial page " + std::to_string(page) + ")");
}
