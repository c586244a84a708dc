/*
 * Wraps the engine's create functions so that a front-end button, its one-button menu and its
 * endless pulse each take one call, with no state kept here.
 */
#include "frontend/FrontEndButtons.h"

#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/actions/Interval.h"

eng::MenuItemImage* imageButton(const std::string& picture, eng::MenuCallback callback,
                                const std::string& disabled) {
    return eng::MenuItemImage::create(picture, picture, disabled, std::move(callback));
}

eng::Menu* singleButtonMenu(eng::MenuItem* item, const eng::Vec2& position) {
    // A null item takes the empty create(), so no null pointer enters the menu's item list.
    eng::Menu* menu = item != nullptr ? eng::Menu::create({item}) : eng::Menu::create();
    if (menu == nullptr) {
        return nullptr;
    }
    menu->setAnchorPoint(eng::Vec2(0, 0));
    menu->setPosition(position);
    if (item != nullptr) {
        item->setPosition(0, 0);
    }
    return menu;
}

eng::Action* pulseForever(float low, float lowTime, float high, float highTime, float rest) {
    // ScaleTo targets are absolute: the first beat starts from the node's current scale, later
    // ones from `high`.
    return eng::RepeatForever::create(eng::Sequence::create({
        eng::ScaleTo::create(lowTime, low),
        eng::ScaleTo::create(highTime, high),
        eng::DelayTime::create(rest),
    }));
}
