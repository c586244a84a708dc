/*
 * Shows one of up to three child nodes, chosen by the item's enabled and selected flags. Image
 * changes go through replace(), which keeps the children in step with the three slots, and
 * updateLook() then sets the visibility, as it does after a flag change.
 */
#include "engine/MenuItemSprite.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNodes(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled,
                                   MenuCallback callback) {
    if (!normal || !initWithCallback(std::move(callback))) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replace(Node*& slot, Node* image) {
    if (image == slot) {
        return;
    }
    Node* old = slot;
    // Assigned first, so the test below sees just the remaining uses: with node A as both normal
    // and selected, replacing selected by B keeps A, because normal_ still holds it.
    slot = image;
    // One node may serve two looks; it leaves only when no look uses it any more.
    if (old && old != normal_ && old != selectedImage_ && old != disabled_) {
        removeChild(old, true);
    }
    if (image && image->getParent() != this) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    updateLook();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(normal_, image);
    if (normal_) {
        // The normal image alone sets the touch area; clearing it keeps the last size.
        setContentSize(normal_->getContentSize());
    }
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(selectedImage_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replace(disabled_, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateLook();
}

void MenuItemSprite::updateLook() {
    // Normal is the fallback, so a disabled item without a disabled image shows it, even while
    // selected.
    Node* shown = normal_;
    if (!enabled_ && disabled_) {
        shown = disabled_;
    } else if (enabled_ && selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) {
            // Compares nodes, not slots, so a node serving two looks is not hidden through its
            // other slot.
            n->setVisible(n == shown);
        }
    }
}

} // namespace eng
