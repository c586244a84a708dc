#pragma once
// Small building blocks the main menu, the daily reward and the achievements share: a button
// from one picture, a menu holding one button, and the repeating pulse of a button.

#include "engine/Geometry.h"
#include "engine/MenuItem.h"

#include <string>

namespace eng {
class Action;
class Menu;
class MenuItemImage;
} // namespace eng

/// A button showing `picture` in its normal and pressed states (a file or an atlas frame)
/// and `disabled` while disabled ("" = the normal picture); null when the picture is missing.
eng::MenuItemImage* imageButton(const std::string& picture, eng::MenuCallback callback,
                                const std::string& disabled = "");

/// A menu (autoreleased) holding only `item`, with its lower left corner (its origin) at
/// `position` and the item centred there, so that scaling the menu scales the button about
/// its centre. A null item gives an empty menu.
eng::Menu* singleButtonMenu(eng::MenuItem* item, const eng::Vec2& position);

/// One beat of a pulse, repeated forever: scale to `low` in `lowTime` s, to `high` in
/// `highTime` s, then rest `rest` s. Autoreleased, for runAction.
eng::Action* pulseForever(float low, float lowTime, float high, float highTime, float rest);
