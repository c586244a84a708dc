/*
 * Draws a text as a row of equal cells cut from one map image. Setup stores the cell size, the
 * first character and the texture, and the content size follows from the number of bytes in the
 * text. Drawing asks for the map cell of each byte and emits one quad per cell found, tinted with
 * the displayed colour and opacity.
 */
#include "engine/LabelAtlas.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, char startChar) {
    auto* label = new LabelAtlas();
    // Without its map the label would show nothing: null (the texture cache logged the file).
    if (!label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar) ||
        !label->getTexture()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, char startChar) {
    if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    texture_ = TextureCache::getInstance()->addImage(charMapFile);
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    // Kept unsigned so that a start byte above 127 does not turn negative in the index arithmetic
    // of cellFor().
    startChar_ = static_cast<unsigned char>(startChar);
    text_ = text;
    setContentSize(Size(static_cast<float>(text_.size() * static_cast<size_t>(itemWidth_)),
                        static_cast<float>(itemHeight_)));
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    setContentSize(Size(static_cast<float>(text_.size() * static_cast<size_t>(itemWidth_)),
                        static_cast<float>(itemHeight_)));
}

Rect LabelAtlas::cellFor(char c) const {
    if (!texture_) {
        return {};
    }
    // A texture is stored only after initWithString has accepted positive cell sizes, so neither
    // division is by zero. A partial cell at the right or bottom edge of the map is not counted.
    int columns = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    int index = static_cast<int>(static_cast<unsigned char>(c)) - static_cast<int>(startChar_);
    if (columns <= 0 || index < 0 || index >= columns * rows) {
        return {};
    }
    // Cells are numbered row by row: with 4 columns of 16x20 cells, index 6 is column 2, row 1, so
    // the cell starts at (32, 20).
    return Rect(static_cast<float>((index % columns) * itemWidth_),
                static_cast<float>((index / columns) * itemHeight_), static_cast<float>(itemWidth_),
                static_cast<float>(itemHeight_));
}

void LabelAtlas::draw(Renderer& renderer) {
    if (!texture_ || text_.empty()) {
        return;
    }
    Color3B c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    const float w = static_cast<float>(itemWidth_);
    const float h = static_cast<float>(itemHeight_);
    for (size_t i = 0; i < text_.size(); ++i) {
        Rect cell = cellFor(text_[i]);
        // An unmapped byte draws nothing, but x comes from i, so the characters after it keep
        // their places.
        if (cell.size.width <= 0) {
            continue;
        }
        float x = static_cast<float>(i) * w;
        float u0 = cell.getMinX() / tw, u1 = cell.getMaxX() / tw;
        float v0 = cell.getMinY() / th, v1 = cell.getMaxY() / th;
        Vertex v[4];
        // Node y runs up while cell rows run down, so the bottom vertices take v1, the lower edge
        // of the cell.
        v[0] = {x, 0, color, u0, v1};
        v[1] = {x + w, 0, color, u1, v1};
        v[2] = {x + w, h, color, u1, v0};
        v[3] = {x, h, color, u0, v0};
        renderer.drawQuad(texture_.get(), v, BlendMode::Normal);
    }
}

} // namespace eng
