#pragma once

#include "engine/Sprite.h"

#include <string>

namespace eng {

/// Horizontal alignment of the lines of a label.
enum class TextHAlignment { Left, Center, Right };
/// Vertical alignment of a label's text inside a box taller than the text.
enum class TextVAlignment { Top, Center, Bottom };

/// A text drawn with a system (TrueType) font into a texture of its own. A family name such
/// as "Arial" maps to an installed metric-compatible font; characters the font lacks come
/// from fallback fonts. With a box width the text wraps at it; the box height is a minimum
/// and grows to fit. The content size is the box (or the text's size without one); the
/// anchor is the centre. Colour and opacity tint the white glyphs.
class LabelTTF : public Sprite {
public:
    /// A one-line label (autoreleased); fontSize is the em size in points of the design
    /// space.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    /// A label in a box: dimensions.width wraps (0 = no wrapping), dimensions.height is the
    /// minimum height.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment = TextVAlignment::Top);

    /// Sets everything up; false when no font can be used.
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment,
                        TextVAlignment vAlignment);

    /// Changes the text (UTF-8) and redraws it when it differs.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Changes the font (a family name or a .ttf under the search paths).
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    /// Changes the em size.
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    /// Changes the box (width wraps, height is a minimum).
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    /// Aligns the lines in the box.
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    /// Places the text in a box taller than it.
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    /// Number of lines after wrapping.
    int getLineCount() const { return lineCount_; }

protected:
    LabelTTF() = default;

private:
    bool updateTexture();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    int lineCount_ = 0;
};

} // namespace eng
