/*
 * Builds the buttons and the touch shield that the battle's overlays and HUD share. The screen
 * catcher is a frame button made transparent and hugely enlarged, and the blocker wraps one in a
 * menu of its own. Each function returns a new node that the caller must add to a parent.
 */
#include "battle/OverlayParts.h"

#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <utility>

namespace {

eng::Sprite* spriteOfFrame(const char* name) {
    eng::SpriteFrame frame = eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return frame.valid() ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

eng::MenuItem* battleFrameButton(const char* normal, const char* pressed,
                                 eng::MenuCallback callback) {
    eng::Sprite* n = spriteOfFrame(normal);
    eng::Sprite* p = spriteOfFrame(pressed);
    // Both pictures are needed: if either frame is missing, the result is a plain item whose size
    // the caller has to set.
    if (n != nullptr && p != nullptr) {
        return eng::MenuItemSprite::create(n, p, std::move(callback));
    }
    return eng::MenuItem::create(std::move(callback));
}

eng::MenuItem* battleScreenCatcher(eng::MenuCallback callback) {
    eng::MenuItem* item =
        battleFrameButton("npc_hpp_top.png", "npc_hpp_top.png", std::move(callback));
    if (auto* sprite = dynamic_cast<eng::MenuItemSprite*>(item)) {
        sprite->getNormalImage()->setOpacity(0);
        sprite->getSelectedImage()->setOpacity(0);
    } else {
        item->setContentSize(eng::Size(70, 12)); // the picture's size, so it still covers all
    }
    item->setAnchorPoint(eng::Vec2(0, 0));
    item->setPosition(eng::Vec2(0, 0));
    // From the fallback size of 70 × 12 this gives 70000 × 12000, far larger than the screen.
    item->setScale(1000);
    return item;
}

eng::Menu* battleTouchBlocker() {
    eng::Menu* menu = eng::Menu::create({battleScreenCatcher()});
    menu->setPosition(eng::Vec2(0, 0));
    return menu;
}
