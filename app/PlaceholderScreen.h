#pragma once

#include "engine/Layer.h"

#include <functional>
#include <string>

/// Stands in for a screen that is not built yet: a plain layer that says which screen it
/// stands for. The factories of ScreenFactories.h hand these out until the real screens
/// exist. A stand-in given an `onTap` swallows every touch and runs `onTap` on a tap, so the
/// flow through it goes on (an overlay that closes and resumes, a scene that moves on).
class PlaceholderScreen : public eng::Layer {
public:
    /// A new placeholder for the screen `name` (autoreleased); null if set-up fails.
    static PlaceholderScreen* create(const std::string& name,
                                     std::function<void(PlaceholderScreen*)> onTap = {});
    /// Which screen this stands for, e.g. "KaiChangDongHuaLayer (opening animation)".
    const std::string& screenName() const { return name_; }
    /// The back key asks the host to handle leaving the game, as on every screen.
    void keyBackClicked() override;

    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

private:
    PlaceholderScreen() = default;
    bool initWithName(const std::string& name, std::function<void(PlaceholderScreen*)> onTap);

    std::string name_;
    std::function<void(PlaceholderScreen*)> onTap_;
};
