#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <string>

namespace eng {

/// A text drawn from a character map: one image cut into cells of a fixed size, left to
/// right and top to bottom, holding consecutive characters from a first one (a digit strip
/// "0123456789" has one row of ten cells). Each character takes one cell's width; characters
/// outside the map leave their cell empty. The content size is (length x cell width, cell
/// height); the anchor is the bottom left corner. Holds its texture.
class LabelAtlas : public Node {
public:
    /// A label (autoreleased) of text with the map image charMapFile, cells of itemWidth x
    /// itemHeight texels and the character of the first cell; null when the image is missing
    /// (logged once by the texture cache). initWithString with a missing image gives a label
    /// that draws nothing but keeps its size.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, char startChar);

    /// Sets the label up; false for an empty cell size.
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char startChar);

    /// Changes the text (bytes; one cell per byte).
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// The map image, or null when it is missing.
    Texture2D* getTexture() const { return texture_.get(); }
    /// The cell (texels of the map, origin top left) character c is drawn from; an empty
    /// rectangle for a character outside the map.
    Rect cellFor(char c) const;

    void draw(Renderer& renderer) override;

protected:
    LabelAtlas() = default;

private:
    std::string text_;
    Ref<Texture2D> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char startChar_ = 0;
};

} // namespace eng
