#pragma once

#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/backend/RenderDevice.h"

#include <string>

namespace eng {

/// A textured quad: a rectangle of a texture (or an atlas frame, possibly rotated and
/// trimmed), flipped, tinted by colour and opacity, drawn with a blend mode. Holds a
/// reference to its texture. The content size is the frame's untrimmed size; the anchor
/// defaults to the centre.
class Sprite : public Node {
public:
    /// Prefer create(); public so that createAutoreleased<T>() can build it.
    Sprite() = default;
    /// An empty sprite (no texture; draws nothing).
    static Sprite* create();
    /// The whole image file (looked up through the texture cache); null when missing.
    static Sprite* create(const std::string& filename);
    /// A rectangle (texels) of an image file; null when missing.
    static Sprite* create(const std::string& filename, const Rect& rect);
    /// The whole texture.
    static Sprite* createWithTexture(Texture2D* texture);
    /// A rectangle of a texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    /// An atlas frame; null when the frame has no texture.
    static Sprite* createWithSpriteFrame(const SpriteFrame& frame);
    /// The frame of that name from the sprite-frame cache; null, and one log line naming the
    /// loaded atlases, when none of them has it.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    /// Overloads for createAutoreleased(); same as the initWith* functions.
    bool init(Texture2D* texture, const Rect& rect, bool rotated);
    bool init(const std::string& filename);
    bool init(const SpriteFrame& frame);
    /// Set-up functions behind the create functions (for subclasses).
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    bool initWithFile(const std::string& filename);
    bool initWithSpriteFrame(const SpriteFrame& frame);

    /// Changes the texture (keeps the rectangle).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    /// Shows an upright, untrimmed rectangle of the texture (content size becomes its size).
    void setTextureRect(const Rect& rect);
    /// Shows a rectangle that may be stored rotated, inside an untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    /// Offset of the trimmed picture inside the content (from the frame), points.
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    /// Shows an atlas frame (texture, rectangle, rotation, trim offset, original size).
    void setDisplayFrame(const SpriteFrame& frame);
    /// True when the sprite shows this frame now.
    bool isFrameDisplayed(const SpriteFrame& frame) const;
    /// The frame shown now.
    SpriteFrame displayFrame() const;

    /// Mirrors the picture left-right inside its quad.
    void setFlipX(bool flip);
    bool isFlipX() const { return flipX_; }
    /// Mirrors the picture top-bottom inside its quad.
    void setFlipY(bool flip);
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer) override;

    /// The quad as drawn: corners bl, br, tr, tl in the sprite's space, texture coordinates,
    /// colour (for batch nodes and tests).
    void getQuad(Vertex out[4]) const;

protected:
    void updateDisplayedColor() override;

private:
    void updateQuad();

    Ref<Texture2D> texture_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_;
    Vec2 offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    Vertex quad_[4];
};

} // namespace eng
