#include "engine/MenuItem.h"

#include <cmath>

namespace eng {

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        // The callback may remove this item, its menu or the layer holding it from the scene.
        KeepBranchAlive keep(this);
        MenuCallback callback = callback_;
        callback(this);
    }
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& point) const {
    AffineTransform t = nodeToWorldTransform();
    float det = t.a * t.d - t.b * t.c;
    // A node scaled to nothing (a closed panel) covers no point.
    if (!std::isfinite(det) || std::abs(det) < 1e-9f) {
        return false;
    }
    Vec2 local = t.inverse().apply(point);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

} // namespace eng
