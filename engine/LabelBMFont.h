#pragma once

#include "engine/BMFont.h"
#include "engine/LabelTTF.h"
#include "engine/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

/// A text drawn with a bitmap font (an AngelCode .fnt file and its page images, any number
/// of pages), glyphs placed and kerned as the file says. The content size is the text's:
/// the widest line by the font's line height times the lines; the anchor is the centre.
/// Colour and opacity tint the glyphs. A font that cannot be loaded is logged once; create()
/// then gives null, a label set up by initWithString draws nothing (but takes texts).
class LabelBMFont : public Node {
public:
    /// A label (autoreleased) showing text (UTF-8; '\n' breaks lines) in the font file; null
    /// when the font cannot be used.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               TextHAlignment alignment = TextHAlignment::Left);

    /// Sets the label up; true even when the font is unusable (logged).
    bool initWithString(const std::string& text, const std::string& fntFile,
                        TextHAlignment alignment);

    /// Changes the text; the glyphs and the content size follow.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Aligns the lines of a multi-line text.
    void setAlignment(TextHAlignment alignment);
    /// Shows text (UTF-8) broken between words into lines no wider than width (in the label's
    /// own units; a single longer word keeps its line).
    void setStringWrapped(const std::string& text, float width);
    /// The font file given at creation.
    const std::string& getFntFile() const { return fntFile_; }
    /// True when the font and its pages loaded.
    bool hasFont() const { return font_ != nullptr; }

    /// Number of glyphs drawn (blanks included when their glyph has a size).
    std::size_t getLetterCount() const { return letters_.size(); }
    /// Where glyph i is drawn, in the label's space (origin bottom left).
    Rect getLetterRect(std::size_t i) const;
    /// The page image glyph i is cut from.
    int getLetterPage(std::size_t i) const;

    void draw(Renderer& renderer) override;

    /// A loaded font and its page textures, shared by all labels of the file.
    struct Font {
        BMFont desc;
        std::vector<Ref<Texture2D>> pages;
    };

protected:
    LabelBMFont() = default;

private:
    struct Letter {
        int page;
        Rect rect;    // in node space
        Rect texRect; // in texels of the page
    };
    void layout();

    std::string text_;
    std::string fntFile_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    std::shared_ptr<const Font> font_;
    std::vector<Letter> letters_;
};

} // namespace eng
