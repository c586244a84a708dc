/*
 * Turns the text or XML form of a font description into a BMFont and answers glyph and kerning
 * lookups on it. BMFont::parse picks the form from the first characters, and both readers feed a
 * Builder through a getter that maps a key to its text, so fields are converted and checked in one
 * place. Builder::finish has to come last, since only then are all pages known and glyphs can be
 * matched to them. The string views point into the caller's text or the XML document and are
 * copied or converted while that is alive.
 */
#include "engine/BMFont.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace eng {

namespace {

// Page ids are small in every real font; a bound keeps a hostile file from sizing the page
// table.
constexpr long long kMaxPages = 256;

// Copies the view first because strtoll needs a terminated string. It reads the leading decimal
// number and ignores what follows: "12px" gives 12, while "" and "abc" give 0. Values beyond long
// long stop at its limits.
long long toNumber(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) {
        return 0;
    }
    return v;
}

// Clamps to a quarter of the int range, so that a sum of up to four parsed values still fits in an
// int: 4 * 536870911 is 2147483644, just under INT_MAX.
int toInt(std::string_view s) {
    long long v = toNumber(s);
    if (v > INT_MAX / 4) {
        return INT_MAX / 4;
    }
    if (v < INT_MIN / 4) {
        return INT_MIN / 4;
    }
    return static_cast<int>(v);
}

// '\r' counts as blank, so files with CRLF line ends need no extra step after being split at '\n'.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// One line of the text form: a tag followed by key=value pairs; values may be quoted.
struct Line {
    // Tag and pairs are views into the line given to splitLine, so a Line must not outlive that
    // text.
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;

    // The first of several equal keys wins. An absent key gives an empty view, which toNumber
    // reads as 0.
    std::string_view get(std::string_view key) const {
        for (const auto& [k, v] : pairs) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
    // Tells an absent key from one with an empty value, which get() cannot.
    bool has(std::string_view key) const {
        for (const auto& kv : pairs) {
            if (kv.first == key) {
                return true;
            }
        }
        return false;
    }
};

// Splits a line in one pass: page id=0 file="a b.png" gives the tag "page" and the pairs (id, 0)
// and (file, a b.png). Each round of the outer loop moves i forward or ends the loop, so malformed
// input cannot hang it.
Line splitLine(std::string_view s) {
    Line line;
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) {
        ++i;
    }
    size_t start = i;
    while (i < s.size() && !isBlank(s[i])) {
        ++i;
    }
    line.tag = s.substr(start, i - start);
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) {
            ++i;
        }
        size_t keyStart = i;
        while (i < s.size() && !isBlank(s[i]) && s[i] != '=') {
            ++i;
        }
        std::string_view key = s.substr(keyStart, i - keyStart);
        if (key.empty() && i >= s.size()) {
            break;
        }
        std::string_view value;
        if (i < s.size() && s[i] == '=') {
            ++i;
            // A quoted value runs to the next quote and may hold blanks and '='. There are no
            // escapes, and an unclosed quote takes the rest of the line.
            if (i < s.size() && s[i] == '"') {
                ++i;
                size_t valueStart = i;
                while (i < s.size() && s[i] != '"') {
                    ++i;
                }
                value = s.substr(valueStart, i - valueStart);
                if (i < s.size()) {
                    ++i;
                }
            } else {
                size_t valueStart = i;
                // Only a blank ends an unquoted value, so a=b=c yields the key a with the value
                // "b=c".
                while (i < s.size() && !isBlank(s[i])) {
                    ++i;
                }
                value = s.substr(valueStart, i - valueStart);
            }
        } else if (key.empty()) {
            ++i; // a stray '=' or quote
            continue;
        }
        // A value without a key is dropped; a key without '=' is kept with an empty value.
        if (!key.empty()) {
            line.pairs.emplace_back(key, value);
        }
    }
    return line;
}

// The accumulating parse shared by the text and the XML form.
struct Builder {
    BMFont font;
    bool haveCommon = false;
    // Same length as font.pages; marks the ids that had a page line, so finish() can find the gaps
    // left by resizing.
    std::vector<bool> havePage;
    // Held back until finish(), because a glyph may be read before the page it names.
    std::vector<BMFontGlyph> glyphs;

    template <class Get> void info(Get get) {
        font.face = std::string(get("face"));
        font.size = toInt(get("size"));
    }
    template <class Get> void common(Get get) {
        haveCommon = true;
        font.lineHeight = toInt(get("lineHeight"));
        font.base = toInt(get("base"));
        font.scaleW = toInt(get("scaleW"));
        font.scaleH = toInt(get("scaleH"));
    }
    // Pages may come in any order: if id 2 comes first, the table grows to three entries, and 0
    // and 1 count as missing until their own lines arrive. The id is checked before the resize
    // because it sets the table's size.
    template <class Get> bool page(Get get, int lineNo, std::string* error) {
        long long id = toNumber(get("id"));
        if (id < 0 || id >= kMaxPages) {
            if (error) {
                *error = "line " + std::to_string(lineNo) + ": page id " + std::to_string(id) +
                         " out of range";
            }
            return false;
        }
        size_t index = static_cast<size_t>(id);
        if (font.pages.size() <= index) {
            font.pages.resize(index + 1);
            havePage.resize(index + 1, false);
        }
        font.pages[index] = std::string(get("file"));
        havePage[index] = true;
        return true;
    }
    template <class Get> void glyph(Get get) {
        long long id = toNumber(get("id"));
        // 0x10FFFF is the last Unicode code point. The test runs on the wide value, since
        // narrowing first could wrap a bad id into a valid one.
        if (id < 0 || id > 0x10FFFF) {
            return; // some tools write id=-1 for their "missing glyph" box
        }
        BMFontGlyph g;
        g.id = static_cast<std::uint32_t>(id);
        // Position and size are raised to at least 0, but offsets and advance keep their sign: a
        // glyph may well start left of the pen.
        g.x = std::max(0, toInt(get("x")));
        g.y = std::max(0, toInt(get("y")));
        g.width = std::max(0, toInt(get("width")));
        g.height = std::max(0, toInt(get("height")));
        g.xoffset = toInt(get("xoffset"));
        g.yoffset = toInt(get("yoffset"));
        g.xadvance = toInt(get("xadvance"));
        g.page = toInt(get("page"));
        glyphs.push_back(g);
    }
    template <class Get> void kerning(Get get) {
        long long first = toNumber(get("first"));
        long long second = toNumber(get("second"));
        if (first < 0 || second < 0 || first > 0x10FFFF || second > 0x10FFFF) {
            return;
        }
        // A repeated pair keeps the last amount.
        font.kernings[{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)}] =
            toInt(get("amount"));
    }

    // Checks that the description is complete, then moves the font out, so a Builder can be
    // finished only once.
    std::optional<BMFont> finish(std::string* error) {
        if (!haveCommon) {
            if (error) {
                *error = "no 'common' line";
            }
            return std::nullopt;
        }
        if (font.pages.empty()) {
            if (error) {
                *error = "no 'page' line";
            }
            return std::nullopt;
        }
        for (size_t i = 0; i < havePage.size(); ++i) {
            if (!havePage[i] || font.pages[i].empty()) {
                if (error) {
                    *error = "page " + std::to_string(i) + " has no file";
                }
                return std::nullopt;
            }
        }
        for (const BMFontGlyph& g : glyphs) {
            // The page was only clamped by toInt, so it can be negative or too large; testing the
            // sign first keeps the cast to size_t meaningful. When a code point occurs twice, the
            // later accepted glyph replaces the earlier one.
            if (g.page >= 0 && static_cast<size_t>(g.page) < font.pages.size()) {
                font.glyphs[g.id] = g;
            }
        }
        // font is a member, so without the move it would be copied.
        return std::move(font);
    }
};

std::optional<BMFont> parseXml(std::string_view text, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (error) {
            *error = "line " + std::to_string(doc.ErrorLineNum()) + ": " + doc.ErrorName();
        }
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("font");
    if (!root) {
        if (error) {
            *error = "XML without a <font> element";
        }
        return std::nullopt;
    }
    Builder b;
    auto getter = [](const tinyxml2::XMLElement* e) {
        return [e](std::string_view key) -> std::string_view {
            // Attribute needs a terminated name, hence the temporary string. The returned text
            // belongs to the document, so the view stays valid after the temporary is gone. A
            // missing attribute becomes an empty view, as in the text form.
            const char* v = e->Attribute(std::string(key).c_str());
            return v ? std::string_view(v) : std::string_view();
        };
    };
    // Absent sections are simply passed over here; finish() reports a missing common or page
    // element.
    if (auto* e = root->FirstChildElement("info")) {
        b.info(getter(e));
    }
    if (auto* e = root->FirstChildElement("common")) {
        b.common(getter(e));
    }
    if (auto* pages = root->FirstChildElement("pages")) {
        for (auto* e = pages->FirstChildElement("page"); e; e = e->NextSiblingElement("page")) {
            if (!b.page(getter(e), e->GetLineNum(), error)) {
                return std::nullopt;
            }
        }
    }
    if (auto* chars = root->FirstChildElement("chars")) {
        for (auto* e = chars->FirstChildElement("char"); e; e = e->NextSiblingElement("char")) {
            b.glyph(getter(e));
        }
    }
    if (auto* kernings = root->FirstChildElement("kernings")) {
        for (auto* e = kernings->FirstChildElement("kerning"); e;
             e = e->NextSiblingElement("kerning")) {
            b.kerning(getter(e));
        }
    }
    return b.finish(error);
}

} // namespace

// The pointer leads into the glyphs map, so it must not be kept longer than this font.
const BMFontGlyph* BMFont::glyph(std::uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BMFont::kerning(std::uint32_t first, std::uint32_t second) const {
    if (kernings.empty()) {
        return 0;
    }
    // The order matters: the pair (A, V) is a different entry from (V, A).
    auto it = kernings.find({first, second});
    return it == kernings.end() ? 0 : it->second;
}

std::optional<BMFont> BMFont::parse(std::string_view text, std::string* error) {
    // Skips a UTF-8 byte order mark, which would otherwise hide the leading '<' or become part of
    // the first tag.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3);
    }
    // substr shortens itself to the text's length, so input of fewer than three characters is fine
    // here.
    if (text.substr(0, 3) == "BMF") {
        if (error) {
            *error = "binary .fnt files are not supported; export the text or XML format";
        }
        return std::nullopt;
    }
    size_t firstChar = 0;
    while (firstChar < text.size() && isBlank(text[firstChar])) {
        ++firstChar;
    }
    if (firstChar < text.size() && text[firstChar] == '<') {
        return parseXml(text, error);
    }

    Builder b;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack a newline; pos then ends up one past the size, which ends the
        // loop.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNo;
        Line line = splitLine(text.substr(pos, end - pos));
        pos = end + 1;
        auto get = [&line](std::string_view key) { return line.get(key); };
        if (line.tag == "info") {
            b.info(get);
        } else if (line.tag == "common") {
            b.common(get);
        } else if (line.tag == "page") {
            if (!b.page(get, lineNo, error)) {
                return std::nullopt;
            }
        } else if (line.tag == "char") {
            // Without this test a line lacking an id would read as id 0 and add a glyph for code
            // point 0.
            if (line.has("id")) {
                b.glyph(get);
            }
        } else if (line.tag == "kerning") {
            b.kerning(get);
        }
        // "chars", "kernings" (counts) and lines of other tools are skipped.
    }
    return b.finish(error);
}

} // namespace eng
