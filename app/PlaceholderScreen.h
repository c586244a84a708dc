#pragma once

#include "engine/Layer.h"

#include <string>

/// Stands in for a screen that is not built yet: a plain layer that says which screen it
/// stands for. The factories of ScreenFactories.h hand these out until the real screens
/// exist.
class PlaceholderScreen : public eng::Layer {
public:
    /// A new placeholder for the screen `name` (autoreleased); null if set-up fails.
    static PlaceholderScreen* create(const std::string& name);
    /// Which screen this stands for, e.g. "KaiChangDongHuaLayer (opening animation)".
    const std::string& screenName() const { return name_; }
    /// The back key asks the host to handle leaving the game, as on every screen.
    void keyBackClicked() override;

private:
    PlaceholderScreen() = default;
    bool initWithName(const std::string& name);

    std::string name_;
};
