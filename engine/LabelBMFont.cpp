/*
 * Turns a text and a bitmap font file into positioned glyph quads and draws them. Loaded fonts sit
 * in a cache shared by the labels, and each label also holds its own reference to its font.
 * Changes of text or alignment run layout(), which rebuilds letters_ and the content size from
 * scratch; draw() and the letter getters only read that result. The font must therefore be set
 * before layout() runs, and without one the label keeps its text but has size zero and no letters.
 */
#include "engine/LabelBMFont.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"
#include "engine/Utf8.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

// Wraps greedily, using the label itself as the ruler: each candidate line is set as the text and
// its content width read back. A candidate holds no line break, so that width is the width of one
// line. The intermediate texts are overwritten by the last setString().
void LabelBMFont::setStringWrapped(const std::string& text, float width) {
    std::string wrapped, line;
    std::size_t start = 0;
    // The bound includes text.size() so that a text ending in a separator still yields its final
    // empty word, which keeps a trailing line break; when no separator is left, start becomes size
    // + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        setString(longer);
        // An empty line accepts its word whatever the width, so an overlong word cannot cause an
        // endless run of breaks.
        if (!line.empty() && getContentSize().width > width) {
            wrapped += line + "\n";
            line = word;
        } else {
            line = longer;
        }
        if (end < text.size() && text[end] == '\n') {
            wrapped += line + "\n";
            line.clear();
        }
        start = end + 1;
    }
    setString(wrapped + line);
}

namespace {

using FontCache = std::unordered_map<std::string, std::shared_ptr<const LabelBMFont::Font>>;

FontCache& fontCache() {
    // Built on the first call, so the purge hook is registered once. The map is never deleted,
    // which keeps the pointer captured by the hook valid.
    static FontCache* cache = [] {
        auto* c = new FontCache();
        // Page textures belong to the render device; a new device reloads them.
        Director::getInstance()->addPurgeHook([c] { c->clear(); });
        return c;
    }();
    return *cache;
}

// Only complete fonts enter the cache, so a failed file is tried again by the next label while its
// message is logged once. Clearing the cache does not take the font from labels that already hold
// it.
std::shared_ptr<const LabelBMFont::Font> loadFont(const std::string& fntFile) {
    FontCache& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) {
        return it->second;
    }
    std::string text;
    if (!FileUtils::getInstance()->getContents(fntFile, text)) {
        return nullptr; // getContents logged the missing file once
    }
    std::string error;
    std::optional<BMFont> desc = BMFont::parse(text, &error);
    if (!desc) {
        logOnce("fnt:" + fntFile, "bitmap font '%s' cannot be used: %s", fntFile.c_str(),
                error.c_str());
        return nullptr;
    }
    auto font = std::make_shared<LabelBMFont::Font>();
    size_t slash = fntFile.find_last_of('/');
    // The slash is kept: "fonts/a.fnt" gives "fonts/", and its page "a_0.png" becomes
    // "fonts/a_0.png".
    std::string folder = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    for (const std::string& page : desc->pages) {
        std::string name = page.front() == '/' ? page : folder + page;
        Texture2D* tex = TextureCache::getInstance()->addImage(name);
        if (!tex) {
            logOnce("fnt:" + fntFile, "bitmap font '%s' is missing its page '%s'", fntFile.c_str(),
                    name.c_str());
            return nullptr;
        }
        font->pages.emplace_back(tex);
    }
    // Moved only after the loop above, which still iterates over the page names in desc.
    font->desc = std::move(*desc);
    cache[fntFile] = font;
    return font;
}

} // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    auto* label = new LabelBMFont();
    // A label without its font would show nothing: the caller gets null (the loader logged
    // the file once).
    if (!label->initWithString(text, fntFile, alignment) || !label->hasFont()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    fntFile_ = fntFile;
    alignment_ = alignment;
    // Assigned directly instead of through setString(), which would lay out before the font is
    // loaded and would skip an unchanged text.
    text_ = text;
    font_ = loadFont(fntFile);
    layout();
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text != text_) {
        text_ = text;
        layout();
    }
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        layout();
    }
}

// The index counts stored letters, not characters: line breaks, missing glyphs and glyphs without
// area have no entry. Past the end the result is an empty rectangle.
Rect LabelBMFont::getLetterRect(std::size_t i) const {
    return i < letters_.size() ? letters_[i].rect : Rect();
}

int LabelBMFont::getLetterPage(std::size_t i) const {
    return i < letters_.size() ? letters_[i].page : -1;
}

// Works in two passes. The first places glyphs left-aligned with y measured downwards; the second
// aligns and flips them, which needs the widest line and the number of lines.
void LabelBMFont::layout() {
    letters_.clear();
    if (!font_) {
        setContentSize(Size());
        return;
    }
    const BMFont& f = font_->desc;
    struct Line {
        size_t first = 0; // index into letters_
        float width = 0;
    };
    std::vector<Line> lines(1);
    float pen = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t cp : decodeUtf8(text_)) {
        if (cp == '\r') {
            continue;
        }
        if (cp == '\n') {
            // A line's letters run from its first index to the next line's first, so an empty line
            // is simply two equal indices.
            lines.push_back({letters_.size(), 0});
            pen = 0;
            previous = 0;
            continue;
        }
        const BMFontGlyph* g = f.glyph(cp);
        if (!g) {
            logOnce("fnt-glyph:" + fntFile_ + ":" + std::to_string(cp),
                    "bitmap font '%s' has no glyph for U+%04X", fntFile_.c_str(), cp);
            // A missing glyph takes no space, and clearing previous stops its neighbours from
            // being kerned as a pair.
            previous = 0;
            continue;
        }
        if (previous) {
            pen += static_cast<float>(f.kerning(previous, cp));
        }
        float top = static_cast<float>(lines.size() - 1) * static_cast<float>(f.lineHeight) +
                    static_cast<float>(g->yoffset);
        // A glyph without area, such as a typical space, adds no letter but still advances the pen
        // below.
        if (g->width > 0 && g->height > 0) {
            // y is measured down from the block's top here; flipped once the height is known.
            letters_.push_back({g->page,
                                Rect(pen + static_cast<float>(g->xoffset), top,
                                     static_cast<float>(g->width), static_cast<float>(g->height)),
                                Rect(static_cast<float>(g->x), static_cast<float>(g->y),
                                     static_cast<float>(g->width), static_cast<float>(g->height))});
            lines.back().width = std::max(lines.back().width, letters_.back().rect.getMaxX());
        }
        pen += static_cast<float>(g->xadvance);
        // Both the drawn right edge and the pen count, since a glyph may reach past its advance
        // and an advance may reach past its glyph.
        lines.back().width = std::max(lines.back().width, pen);
        previous = cp;
    }
    float width = 0;
    for (const Line& l : lines) {
        width = std::max(width, l.width);
    }
    float height = static_cast<float>(lines.size()) * static_cast<float>(f.lineHeight);
    for (size_t li = 0; li < lines.size(); ++li) {
        size_t end = li + 1 < lines.size() ? lines[li + 1].first : letters_.size();
        float shift = 0;
        if (alignment_ == TextHAlignment::Center) {
            // With a block 100 wide, a line of 60 moves by 20 when centred and by 40 when
            // right-aligned.
            shift = (width - lines[li].width) / 2;
        } else if (alignment_ == TextHAlignment::Right) {
            shift = width - lines[li].width;
        }
        for (size_t i = lines[li].first; i < end; ++i) {
            Rect& r = letters_[i].rect;
            r.origin.x += shift;
            // Converts to a bottom left origin: with two lines of height 20, a glyph 10 high whose
            // top is at 23 ends up at y = 40 - 23 - 10 = 7.
            r.origin.y = height - r.origin.y - r.size.height;
        }
    }
    setContentSize(Size(width, height));
}

void LabelBMFont::draw(Renderer& renderer) {
    if (!font_ || letters_.empty()) {
        return;
    }
    // The tint is read on each draw, so a colour or opacity change needs no new layout.
    Color3B c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    for (const Letter& l : letters_) {
        Texture2D* tex = font_->pages[static_cast<size_t>(l.page)].get();
        float tw = static_cast<float>(tex->getPixelsWide());
        float th = static_cast<float>(tex->getPixelsHigh());
        // A glyph that the file places beyond its page samples the page's edge.
        auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
        float u0 = unit(l.texRect.getMinX() / tw), u1 = unit(l.texRect.getMaxX() / tw);
        float v0 = unit(l.texRect.getMinY() / th), v1 = unit(l.texRect.getMaxY() / th);
        Vertex v[4];
        // Corners run counter-clockwise from the bottom left. Texel rows count downwards while
        // node y grows upwards, so the bottom corners take v1 and the top ones v0.
        v[0] = {l.rect.getMinX(), l.rect.getMinY(), color, u0, v1};
        v[1] = {l.rect.getMaxX(), l.rect.getMinY(), color, u1, v1};
        v[2] = {l.rect.getMaxX(), l.rect.getMaxY(), color, u1, v0};
        v[3] = {l.rect.getMinX(), l.rect.getMaxY(), color, u0, v0};
        renderer.drawQuad(tex, v, BlendMode::Normal);
    }
}

} // namespace eng
