#pragma once

#include "engine/Geometry.h"
#include "engine/Object.h"
#include "engine/Texture2D.h"

namespace eng {

/// A picture inside a texture, as atlases describe it. A value: copy it freely; it holds a
/// reference to its texture.
///   rect         the picture in texels (origin top left of the texture); width and height
///                are the picture's upright size even when stored rotated
///   rotated      stored turned 90 degrees clockwise in the texture (occupies h x w texels)
///   offset       where the trimmed picture's centre sits relative to the original's centre
///                (points, y up)
///   originalSize the untrimmed size (the sprite's content size)
struct SpriteFrame {
    Ref<Texture2D> texture;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;

    SpriteFrame() = default;
    /// A whole, untrimmed, unrotated rectangle of a texture.
    SpriteFrame(Texture2D* tex, const Rect& r) : texture(tex), rect(r), originalSize(r.size) {}
    /// A frame as an atlas lists it.
    SpriteFrame(Texture2D* tex, const Rect& r, bool rot, const Vec2& off, const Size& original)
        : texture(tex), rect(r), rotated(rot), offset(off), originalSize(original) {}

    /// True when it names a texture.
    bool valid() const { return static_cast<bool>(texture); }
    bool operator==(const SpriteFrame& o) const {
        return texture == o.texture && rect == o.rect && rotated == o.rotated &&
               offset == o.offset && originalSize == o.originalSize;
    }
};

} // namespace eng
