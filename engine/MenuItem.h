#pragma once

#include "engine/Node.h"

#include <functional>

namespace eng {

/// What a menu item calls when it is activated; the argument is the item (the sender).
using MenuCallback = std::function<void(Object* sender)>;

/// A menu callback calling obj->fn(sender). obj is not retained by the callback: it must
/// outlive the item (it is usually the layer that holds the menu); during the call it is kept
/// alive, so the call may remove it.
template <class T> MenuCallback menuCallback(T* obj, void (T::*fn)(Object*)) {
    return [obj, fn](Object* sender) {
        KeepObjectAlive<T> keep(obj);
        (obj->*fn)(sender);
    };
}

/// A button of a Menu: a node that the menu highlights (selected) while a finger rests on
/// it and activates when the finger lifts on it. Disabled items take no touch. The anchor is
/// the centre; the touch area is the content rectangle under every transform up to the
/// scene (an item scaled to 0 covers nothing).
class MenuItem : public Node {
public:
    /// An item without picture (autoreleased); its content size is the touch area.
    static MenuItem* create(MenuCallback callback = {});
    /// Sets the item up; false on failure.
    bool initWithCallback(MenuCallback callback);

    /// Calls the callback with this item as the sender, when enabled. The item and its
    /// ancestors stay alive during the call (it may remove the menu or the layer holding it).
    virtual void activate();
    /// The finger is on the item.
    virtual void selected();
    /// The finger left the item or lifted.
    virtual void unselected();
    /// Enables or disables the item (a disabled item shows its disabled look).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    /// Replaces the callback.
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }

    /// True when a design-space point lies on the item.
    bool containsWorldPoint(const Vec2& point) const;

protected:
    MenuItem() = default;

    bool enabled_ = true;
    bool selected_ = false;

private:
    MenuCallback callback_;
};

} // namespace eng
