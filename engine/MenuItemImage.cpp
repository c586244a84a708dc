/*
 * Builds menu items from picture names or atlas frames by turning each into a sprite and passing
 * the sprites to initWithNodes(). The two lookup helpers return null for a look that cannot be
 * made; a null normal sprite stops creation, while a null pressed or disabled one merely leaves
 * that look out. The frame setters share the frame helper.
 */
#include "engine/MenuItemImage.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace eng {

namespace {

Sprite* spriteNamed(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // Files come first, so a loose image hides an atlas frame of the same name.
    if (FileUtils::getInstance()->isFileExist(name)) {
        return Sprite::create(name);
    }
    if (const SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(name)) {
        return Sprite::createWithSpriteFrame(*frame);
    }
    // Keyed by name, so a picture missing from many items is reported once.
    logOnce("menu-image:" + name, "menu picture '%s' is neither a file nor a loaded atlas frame",
            name.c_str());
    return nullptr;
}

Sprite* spriteOf(const SpriteFrame& frame) {
    return frame.valid() ? Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    Sprite* n = spriteNamed(normal);
    // Checked before the item is allocated, so there is nothing to delete here.
    if (!n) {
        return nullptr;
    }
    auto* item = new MenuItemImage();
    if (!item->initWithNodes(n, spriteNamed(selected), spriteNamed(disabled),
                             std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::createWithSpriteFrames(const SpriteFrame& normal,
                                                     const SpriteFrame& selected,
                                                     const SpriteFrame& disabled,
                                                     MenuCallback callback) {
    Sprite* n = spriteOf(normal);
    if (!n) {
        return nullptr;
    }
    auto* item = new MenuItemImage();
    if (!item->initWithNodes(n, spriteOf(selected), spriteOf(disabled), std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalSpriteFrame(const SpriteFrame& frame) {
    // An invalid frame leaves the present normal picture in place; the other two setters remove
    // their look instead.
    if (Sprite* s = spriteOf(frame)) {
        setNormalImage(s);
    }
}

void MenuItemImage::setSelectedSpriteFrame(const SpriteFrame& frame) {
    setSelectedImage(spriteOf(frame));
}

void MenuItemImage::setDisabledSpriteFrame(const SpriteFrame& frame) {
    setDisabledImage(spriteOf(frame));
}

} // namespace eng
