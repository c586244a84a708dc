#pragma once

#include "engine/MenuItem.h"

#include <initializer_list>
#include <vector>

namespace eng {

/// A menu item with states: it shows one of its sub-items (the selected index). Activating
/// it first advances the index (wrapping to 0), then calls its callback, which can read or
/// overrule the new index. Holds its sub-items; only the shown one is its child, centred.
class MenuItemToggle : public MenuItem {
public:
    /// A toggle over items (autoreleased); index 0 is shown.
    static MenuItemToggle* create(MenuCallback callback, std::initializer_list<MenuItem*> items);
    /// The same from a vector.
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& items);
    /// Sets the toggle up; false on failure.
    bool initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items);

    /// Appends a state (null is ignored).
    void addSubItem(MenuItem* item);
    /// Shows the state at index (an index past the end is ignored).
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return index_; }
    /// The item shown, or null without sub-items.
    MenuItem* getSelectedItem() const;
    /// The states, in order.
    const std::vector<Ref<MenuItem>>& getSubItems() const { return items_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;

private:
    void show(unsigned index);

    std::vector<Ref<MenuItem>> items_;
    unsigned index_ = 0;
    MenuItem* shown_ = nullptr; // child currently shown (not owned beyond items_)
};

} // namespace eng
