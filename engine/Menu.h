#pragma once

#include "engine/Layer.h"
#include "engine/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace eng {

/// A node holding menu items that takes touches for them: while running and enabled it
/// registers a targeted touch handler at priority -128 that claims a touch beginning on an
/// enabled, visible item (topmost first) and swallows it. The item under the finger is
/// highlighted; the item under the finger when it lifts is activated. A hidden menu (or
/// one with a hidden ancestor) or a disabled one claims nothing. Like a layer it covers
/// the screen; it is placed at the screen's centre, so items positioned at (0, 0) appear
/// there until the menu is moved.
class Menu : public Layer {
public:
    /// The touch priority of every menu.
    static constexpr int kHandlerPriority = -128;

    /// An empty menu (autoreleased).
    static Menu* create();
    /// A menu with items (null entries are skipped).
    static Menu* create(std::initializer_list<MenuItem*> items);
    /// The same from a vector.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    /// Sets the menu up (placed at the screen's centre, touches on); false on failure.
    bool initWithItems(const std::vector<MenuItem*>& items);

    /// With false the menu takes no touch (a touch in progress is dropped without
    /// activating).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// Stacks the items top to bottom, centred on the menu's origin, padding apart.
    void alignItemsVertically(float padding = 5);
    /// Lines the items up left to right, centred on the menu's origin, padding apart.
    void alignItemsHorizontally(float padding = 5);

    /// The item that a design-space point falls on, or null.
    MenuItem* itemForPoint(const Vec2& point) const;

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    Menu() = default;

private:
    bool takesTouches() const;

    bool enabled_ = true;
    bool tracking_ = false;
    Ref<MenuItem> selected_; // the item under the tracked finger
};

} // namespace eng
