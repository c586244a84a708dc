#pragma once

#include "engine/MenuItemSprite.h"
#include "engine/SpriteFrame.h"

#include <string>

namespace eng {

/// A MenuItemSprite whose looks are sprites made from pictures. Each name is an image file,
/// or, when no file of that name exists, a frame of a loaded atlas (our atlases and loose
/// images share names); a name found in neither is logged and that look is left out (a
/// missing normal picture makes creation fail). An empty name means no such look.
class MenuItemImage : public MenuItemSprite {
public:
    /// An item with normal and pressed pictures (autoreleased); null without a normal one.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 MenuCallback callback = {});
    /// An item with normal, pressed and disabled pictures.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, MenuCallback callback = {});
    /// An item from atlas frames (any of them may be invalid except normal).
    static MenuItemImage* createWithSpriteFrames(const SpriteFrame& normal,
                                                 const SpriteFrame& selected,
                                                 const SpriteFrame& disabled,
                                                 MenuCallback callback = {});

    /// Shows a frame as the normal picture.
    void setNormalSpriteFrame(const SpriteFrame& frame);
    /// Shows a frame as the pressed picture.
    void setSelectedSpriteFrame(const SpriteFrame& frame);
    /// Shows a frame as the disabled picture.
    void setDisabledSpriteFrame(const SpriteFrame& frame);

protected:
    MenuItemImage() = default;
};

} // namespace eng
