#include "results/TouchBlocker.h"

#include "engine/Menu.h"
#include "engine/MenuItemImage.h"

eng::Menu* createTouchBlocker() {
    eng::MenuItemImage* catcher = eng::MenuItemImage::create("npc_hpp_top.png", "npc_hpp_top.png");
    if (catcher == nullptr) {
        return nullptr;
    }
    // A small picture from the bottom left corner, scaled far past the screen's edges.
    catcher->setAnchorPoint(eng::Vec2(0, 0));
    catcher->setPosition(0, 0);
    catcher->setScale(1000);
    catcher->setCascadeOpacityEnabled(true);
    catcher->setOpacity(0);
    eng::Menu* blocker = eng::Menu::create({catcher});
    if (blocker != nullptr) {
        blocker->setPosition(0, 0);
    }
    return blocker;
}
