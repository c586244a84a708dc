#pragma once

#include "engine/MenuItem.h"

namespace eng {

/// A menu item showing one of three nodes (usually sprites): the normal one, the selected
/// one while a finger rests on it, the disabled one while disabled (each falls back to the
/// normal one when absent). The nodes become its children at its bottom left corner; the
/// content size is the normal node's.
class MenuItemSprite : public MenuItem {
public:
    /// An item (autoreleased); null when normal is null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  MenuCallback callback = {});
    /// An item without a disabled look.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    /// Sets the item up; false without a normal node.
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, MenuCallback callback);

    /// Replaces the normal node (the content size follows).
    void setNormalImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    /// Replaces the pressed look (null: the normal one).
    void setSelectedImage(Node* image);
    Node* getSelectedImage() const { return selectedImage_; }
    /// Replaces the disabled look (null: the normal one).
    void setDisabledImage(Node* image);
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;

private:
    void replace(Node*& slot, Node* image);
    void updateLook();

    // Children of this item (owned through the tree).
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace eng
