/*
 * Turns touches into highlighting and activation of the menu's child items. touchBegan() picks the
 * item under the finger and starts tracking, touchMoved() moves the highlight along, and
 * touchEnded() activates the item still highlighted. Disabling the menu, a cancelled touch and
 * leaving the scene end tracking without activating. While tracking_ is true, selected_ may be
 * null: the finger is then off the items.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithItems(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    Size win = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        if (item) {
            // Later items get a higher z and so lie on top; skipped nulls use up no number.
            addChild(item, z++);
        }
    }
    setTouchEnabled(true);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && tracking_) {
        if (selected_) {
            selected_->unselected();
        }
        selected_ = nullptr;
        tracking_ = false;
    }
}

void Menu::registerWithTouchDispatcher() {
    // The touch mode and priority stored in Layer have no effect on a menu.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kHandlerPriority,
                                                                       true);
}

bool Menu::takesTouches() const {
    if (!enabled_) {
        return false;
    }
    // Starts at the menu itself, so one hidden node anywhere up to the root is enough to refuse.
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::itemForPoint(const Vec2& point) const {
    const auto& children = getChildren();
    // Topmost first: the item drawn over another takes the touch.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(point)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while the first is tracked, since there is a single selected_.
    if (tracking_ || !takesTouches()) {
        return false;
    }
    MenuItem* item = itemForPoint(touch->getLocation());
    if (!item) {
        return false;
    }
    tracking_ = true;
    selected_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) {
        return;
    }
    MenuItem* item = takesTouches() ? itemForPoint(touch->getLocation()) : nullptr;
    // Sliding off clears the highlight but keeps tracking, so sliding back on, or onto another
    // item, highlights again.
    if (item != selected_.get()) {
        if (selected_) {
            selected_->unselected();
        }
        selected_ = item;
        if (item) {
            item->selected();
        }
    }
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    // The state is cleared before the callback can run, so a callback that re-enters the menu
    // finds no touch in progress; the local reference keeps the item alive.
    Ref<MenuItem> item = std::move(selected_);
    selected_ = nullptr;
    if (!item) {
        return;
    }
    item->unselected();
    // The finger must still be on the item, which must still be ours and usable.
    if (item->getParent() == this && takesTouches() && item->isVisible() && item->isEnabled() &&
        item->containsWorldPoint(touch->getLocation())) {
        Ref<Menu> keep(this); // the callback may remove the menu
        item->activate();
    }
}

void Menu::touchCancelled(Touch* /*touch*/) {
    if (selected_) {
        selected_->unselected();
    }
    selected_ = nullptr;
    tracking_ = false;
}

void Menu::onExit() {
    touchCancelled(nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    const auto& children = getChildren();
    // Starts one padding short, as the loop adds one per item. Heights 40 and 20 with padding 5
    // give 65, so the centres land at y 12.5 and -22.5.
    float height = -padding;
    for (Node* child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height / 2;
    for (Node* child : children) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (Node* child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // Widths 100 and 50 with padding 10 total 160: x starts at -80 and the centres land at -30 and
    // 55.
    float x = -width / 2;
    for (Node* child : children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

} // namespace eng
