/*
 * Builds sprites from image files, textures or atlas frames and keeps four vertices ready to draw.
 * The create functions return null when their source is missing; otherwise an init overload leads
 * to initWithTexture, which stores the texture and rectangle. Changes to texture, rectangle, frame
 * or flip all end in updateQuad, which recomputes positions, texture coordinates and colours from
 * the stored fields. Drawing therefore computes nothing and just hands the finished quad to the
 * renderer.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <utility>

namespace eng {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    return createAutoreleased<Sprite>(filename);
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    return tex ? createWithTexture(tex, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        return nullptr;
    }
    Size s = texture->getContentSize();
    return createWithTexture(texture, {0, 0, s.width, s.height});
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) {
        return nullptr;
    }
    return createAutoreleased<Sprite>(texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    if (!frame.valid()) {
        return nullptr;
    }
    return createAutoreleased<Sprite>(frame);
}

// The lookup yields a frame by value with its own texture reference, so the sprite is unaffected
// if the cache drops the name later.
Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName);
    return frame.valid() ? createWithSpriteFrame(frame) : nullptr;
}

// With no texture and an empty rectangle the quad has no area, and draw() returns early until a
// texture is set.
bool Sprite::init() {
    return initWithTexture(nullptr, {});
}

bool Sprite::init(Texture2D* texture, const Rect& rect, bool rotated) {
    return initWithTexture(texture, rect, rotated);
}

bool Sprite::init(const std::string& filename) {
    return initWithFile(filename);
}

bool Sprite::init(const SpriteFrame& frame) {
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    texture_ = texture;
    // Must be cleared before setTextureRect(), because updateQuad() reads it; a sprite set up
    // again would otherwise keep the trim offset of its former frame.
    unflippedOffset_ = {};
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) {
        return false;
    }
    Size s = tex->getContentSize();
    return initWithTexture(tex, {0, 0, s.width, s.height});
}

// The first step makes the trimmed size the content size; setDisplayFrame() then puts the
// untrimmed size and the trim offset in place.
bool Sprite::initWithSpriteFrame(const SpriteFrame& frame) {
    if (!frame.valid() || !initWithTexture(frame.texture.get(), frame.rect, frame.rotated)) {
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

// The quad is rebuilt although the rectangle stays, because texture coordinates are fractions of
// the texture's size: texel 50 is 0.5 in a texture 100 wide but 0.25 in one 200 wide.
void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    updateQuad();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    // The content size has to be set before updateQuad(), which centres the rectangle inside it.
    setContentSize(untrimmedSize);
    updateQuad();
}

// Offset and texture are stored first, since setTextureRect() rebuilds the quad from them at the
// end.
void Sprite::setDisplayFrame(const SpriteFrame& frame) {
    unflippedOffset_ = frame.offset;
    if (frame.texture.get() != texture_.get()) {
        texture_ = frame.texture;
    }
    setTextureRect(frame.rect, frame.rotated, frame.originalSize);
}

// The content size stands for the frame's original size, so a sprite whose content size was
// changed afterwards no longer matches.
bool Sprite::isFrameDisplayed(const SpriteFrame& frame) const {
    return frame.texture.get() == texture_.get() && frame.rect == rect_ &&
           frame.rotated == rectRotated_ && frame.offset == unflippedOffset_ &&
           frame.originalSize == getContentSize();
}

// Rebuilt from the current fields, not remembered; flips, colour and blend mode are not part of
// it.
SpriteFrame Sprite::displayFrame() const {
    return SpriteFrame(texture_.get(), rect_, rectRotated_, unflippedOffset_, getContentSize());
}

void Sprite::setFlipX(bool flip) {
    if (flipX_ != flip) {
        flipX_ = flip;
        updateQuad();
    }
}

void Sprite::setFlipY(bool flip) {
    if (flipY_ != flip) {
        flipY_ = flip;
        updateQuad();
    }
}

// Touches vertex colours only, so a tint or fade costs no geometry work. The alpha is stored
// beside the colour, not multiplied into it.
void Sprite::updateDisplayedColor() {
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    for (Vertex& v : quad_) {
        v.color = color;
    }
}

void Sprite::updateQuad() {
    // Where the trimmed picture sits inside the untrimmed content (flips mirror the trim).
    Vec2 relative = unflippedOffset_;
    if (flipX_) {
        relative.x = -relative.x;
    }
    if (flipY_) {
        relative.y = -relative.y;
    }
    const Size& content = getContentSize();
    // Example: content 100 x 80, rectangle 60 x 40 and offset (10, -5) give (10 + 20, -5 + 20) =
    // (30, 15). With flipX the x becomes -10 + 20 = 10, which was the right margin before.
    offsetPosition_ = {relative.x + (content.width - rect_.size.width) / 2,
                       relative.y + (content.height - rect_.size.height) / 2};

    float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
    quad_[0].x = x1;
    quad_[0].y = y1;
    quad_[1].x = x2;
    quad_[1].y = y1;
    quad_[2].x = x2;
    quad_[2].y = y2;
    quad_[3].x = x1;
    quad_[3].y = y2;

    // Without a texture the divisor is 1, which avoids a null access; the coordinates are
    // meaningless then, but draw() skips such a sprite.
    float w = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1.0f;
    float h = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1.0f;
    // Width and height trade places here: an upright 60 x 40 picture at (20, 10) in a 200 x 100
    // texture spans u from 20/200 = 0.1 to (20 + 40)/200 = 0.3, and v from 0.1 to (10 + 60)/100 =
    // 0.7.
    if (rectRotated_) {
        // Stored turned 90 degrees clockwise: the picture's bottom edge runs down the
        // texture's left column.
        float left = rect_.origin.x / w, right = (rect_.origin.x + rect_.size.height) / w;
        float top = rect_.origin.y / h, bottom = (rect_.origin.y + rect_.size.width) / h;
        // The picture's horizontal axis runs along the texture's v, so a left-right flip swaps top
        // and bottom.
        if (flipX_) {
            std::swap(top, bottom);
        }
        if (flipY_) {
            std::swap(left, right);
        }
        quad_[0].u = left; // bottom left
        quad_[0].v = top;
        quad_[1].u = left; // bottom right
        quad_[1].v = bottom;
        quad_[2].u = right; // top right
        quad_[2].v = bottom;
        quad_[3].u = right; // top left
        quad_[3].v = top;
    } else {
        float left = rect_.origin.x / w, right = (rect_.origin.x + rect_.size.width) / w;
        float top = rect_.origin.y / h, bottom = (rect_.origin.y + rect_.size.height) / h;
        if (flipX_) {
            std::swap(left, right);
        }
        if (flipY_) {
            std::swap(top, bottom);
        }
        // Texture rows count downwards while the quad's y goes up, so the lower corners take the
        // bottom coordinate.
        quad_[0].u = left;
        quad_[0].v = bottom;
        quad_[1].u = right;
        quad_[1].v = bottom;
        quad_[2].u = right;
        quad_[2].v = top;
        quad_[3].u = left;
        quad_[3].v = top;
    }
    // Calls the colour step last so that the vertices carry the current tint from the first quad
    // on.
    updateDisplayedColor();
}

void Sprite::draw(Renderer& renderer) {
    if (!texture_ || getDisplayedOpacity() == 0) {
        return;
    }
    renderer.drawQuad(texture_.get(), quad_, blend_);
}

void Sprite::getQuad(Vertex out[4]) const {
    for (int i = 0; i < 4; ++i) {
        out[i] = quad_[i];
    }
}

} // namespace eng
