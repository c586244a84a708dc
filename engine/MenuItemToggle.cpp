/*
 * Cycles a menu entry through a list of sub-items by swapping which one is attached as its child.
 * Adding the first item, picking an index and activating lead to show(), which swaps the child and
 * fits the size to it. Press and release are passed on to the shown item, while enabling reaches
 * the hidden ones too.
 */
#include "engine/MenuItemToggle.h"

namespace eng {

MenuItemToggle* MenuItemToggle::create(MenuCallback callback,
                                       std::initializer_list<MenuItem*> items) {
    return create(std::move(callback), std::vector<MenuItem*>(items));
}

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    if (!toggle->initWithItems(std::move(callback), items)) {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

bool MenuItemToggle::initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        return;
    }
    items_.emplace_back(item);
    if (items_.size() == 1) {
        show(0);
    }
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index < items_.size() && (index != index_ || !shown_)) {
        show(index);
    }
}

void MenuItemToggle::show(unsigned index) {
    if (shown_) {
        // No clean-up, so the hidden item keeps its actions and timers for its next turn; items_
        // still holds a reference, so it survives leaving the tree.
        removeChild(shown_, false);
    }
    index_ = index;
    shown_ = items_[index].get();
    // An item added after setEnabled() has not had the toggle's state yet, so it is copied here.
    shown_->setEnabled(enabled_);
    addChild(shown_);
    Size s = shown_->getContentSize();
    setContentSize(s);
    shown_->setPosition(Vec2(s.width / 2, s.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return shown_;
}

void MenuItemToggle::activate() {
    if (!enabled_) {
        return;
    }
    // The callback may drop the last outside reference to this toggle; this one keeps it alive
    // until the call returns.
    Ref<MenuItemToggle> keep(this);
    if (!items_.empty()) {
        // With three items, index 2 gives (2 + 1) % 3 = 0. The new state is shown before the
        // callback runs.
        setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (shown_) {
        shown_->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (shown_) {
        shown_->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : items_) {
        item->setEnabled(enabled);
    }
}

} // namespace eng
