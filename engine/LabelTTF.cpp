/*
 * Renders a text through the installed font back end into a bitmap and shows it as the sprite's
 * texture. Setup stores all the properties and renders once, and each setter renders again only
 * when its value really changes. All of them end in updateTexture(), which builds the request,
 * handles empty text and failures, and sets the texture, the line count and the size. A failed
 * first rendering makes create() return null.
 */
#include "engine/LabelTTF.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/FontRenderer.h"

#include <cmath>

namespace eng {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // The empty size means no box: width and height both reach the back end as 0.
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment,
                           TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment,
                              TextVAlignment vAlignment) {
    if (!Sprite::init()) {
        return false;
    }
    // The fields are set directly because each setter would render the text again with half of the
    // properties still old.
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    return updateTexture();
}

void LabelTTF::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        // The result is ignored here as in the other setters: if rendering fails, the label goes
        // blank but keeps the new text, and a later change tries again.
        updateTexture();
    }
}

void LabelTTF::setFontName(const std::string& name) {
    if (name != fontName_) {
        fontName_ = name;
        updateTexture();
    }
}

void LabelTTF::setFontSize(float size) {
    if (size != fontSize_) {
        fontSize_ = size;
        updateTexture();
    }
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (!(dimensions == dimensions_)) {
        dimensions_ = dimensions;
        updateTexture();
    }
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != hAlignment_) {
        hAlignment_ = alignment;
        updateTexture();
    }
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment != vAlignment_) {
        vAlignment_ = alignment;
        updateTexture();
    }
}

bool LabelTTF::updateTexture() {
    TextRequest request;
    request.text = text_;
    // A packaged font file is found through the search paths; family names go to the
    // backend, which maps them to installed fonts.
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontName_);
    request.font = path.empty() ? fontName_ : path;
    // The back end takes whole sizes, so 17.5 becomes 18. Two sizes that round to the same number
    // give the same request.
    request.size = static_cast<int>(std::lround(fontSize_));
    // Rounded up so the box is not narrower than asked: 100.2 becomes 101. A width of zero or less
    // means no fixed width.
    request.boxWidth = dimensions_.width > 0 ? static_cast<int>(std::ceil(dimensions_.width)) : 0;
    // A nominal height such as 0.1 means "as tall as the text".
    request.boxHeight = static_cast<int>(dimensions_.height);
    request.align = hAlignment_ == TextHAlignment::Center  ? TextAlign::Center
                    : hAlignment_ == TextHAlignment::Right ? TextAlign::Right
                                                           : TextAlign::Left;
    request.valign = vAlignment_ == TextVAlignment::Center   ? TextVAlign::Center
                     : vAlignment_ == TextVAlignment::Bottom ? TextVAlign::Bottom
                                                             : TextVAlign::Top;
    // Empty text counts as success and needs no back end. The label keeps its box as content size,
    // with the height cut to a whole number, so a nominal 0.1 gives 0.
    if (text_.empty()) {
        lineCount_ = 0;
        setTexture(nullptr);
        setContentSize(Size(dimensions_.width, static_cast<float>(request.boxHeight)));
        return true;
    }
    TextBitmap bitmap;
    FontRenderer* fonts = backends().fonts;
    if (!fonts) {
        logOnce("no-font-backend", "no font back end is installed: text labels stay empty");
    }
    // The null test comes first, so a missing back end takes the same path as a failed rendering:
    // no texture, no lines and an empty size.
    if (!fonts || !fonts->renderText(request, bitmap)) {
        lineCount_ = 0;
        setTexture(nullptr);
        setContentSize(Size());
        return false;
    }
    lineCount_ = bitmap.lineCount;
    Size size(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    Texture2D* texture =
        Texture2D::createWithPixels(bitmap.rgba.data(), bitmap.width, bitmap.height);
    if (texture) {
        setTexture(texture);
        // The rectangle covers the whole bitmap, so a new text of another size is not cut by the
        // previous rectangle.
        setTextureRect(Rect(0, 0, size.width, size.height));
    } else {
        // No render device (a test without one): the layout still holds.
        setTexture(nullptr);
        setContentSize(size);
    }
    return true;
}

} // namespace eng
