// The story dictionary chengjiulingqu/Key_font.xml, made from content/story/lines.txt.
#include "Modules.h"
#include "StoryText.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

namespace {

// The dialogue label is 384 px wide, 24 px "Arial" (Liberation Sans has its metrics); the
// panel behind it leaves room for three rows.
constexpr double kLabelWidth = 384.0;
constexpr double kFontSize = 24.0;
constexpr int kMaxRows = 3;

// Goes through the input once, so an '&' it has just written is not escaped again, but text that
// already holds "&lt;" becomes "&amp;lt;". Bytes of multi-byte UTF-8 characters match no case and
// pass unchanged.
std::string xmlEscape(const std::string& s) {
    std::string r;
    for (char c : s) {
        switch (c) {
        case '&':
            r += "&amp;";
            break;
        case '<':
            r += "&lt;";
            break;
        case '>':
            r += "&gt;";
            break;
        case '"':
            r += "&quot;";
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Keeps library and face together so that one callback can free both.
struct FreeTypeFont {
    FT_Library lib;
    FT_Face face;
};

// Rows the label needs when it wraps the text at spaces, measured with the label's font.
int wrappedRows(cairo_t* cr, const std::string& text) {
    // Runs of spaces count as one, since empty words are dropped.
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        if (c == ' ') {
            if (!w.empty())
                words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        words.push_back(w);
    int rows = words.empty() ? 0 : 1;
    std::string row;
    // Fills each row with as many words as fit. With words of 150 px and a space of 7, two take
    // 307 and a third would make 464, over 384, so it opens a second row.
    for (const auto& word : words) {
        std::string candidate = row.empty() ? word : row + " " + word;
        cairo_text_extents_t ext;
        cairo_text_extents(cr, candidate.c_str(), &ext);
        // A single word wider than the label stays on its own row and counts as one; the check for
        // an empty row avoids counting a blank row before it.
        if (ext.x_advance > kLabelWidth && !row.empty()) {
            ++rows;
            row = word;
        } else {
            row = candidate;
        }
    }
    return rows;
}

} // namespace

// Measures every line before it creates the output, so a line that is too long leaves an existing
// file as it was. Keys are numbered by position from player1, which means that inserting a line
// renumbers those after it.
void generateStory(const GenContext& ctx) {
    const std::string src = ctx.sourceDir + "/story/lines.txt";
    const std::vector<std::string> lines = readStoryLines(src);

    // Measure with the font file the engine's labels use for "Arial".
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cface = nullptr;
    for (const char* path : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        // The first path that exists settles the matter, even if FreeType then fails to load it;
        // cface stays null in that case and the font is chosen by name below.
        if (!std::filesystem::exists(path))
            continue;
        if (FT_Init_FreeType(&ft) == 0 && FT_New_Face(ft, path, 0, &face) == 0) {
            cface = cairo_ft_font_face_create_for_ft_face(face, 0);
            // cairo may keep the face cached past our reference: free FreeType with it.
            static cairo_user_data_key_t key;
            auto* owned = new FreeTypeFont{ft, face};
            // The key's address identifies the data, hence the static. The callback runs when the
            // last reference to the cairo face goes, and must free the face before its library.
            cairo_font_face_set_user_data(cface, &key, owned, [](void* p) {
                auto* f = static_cast<FreeTypeFont*>(p);
                FT_Done_Face(f->face);
                FT_Done_FreeType(f->lib);
                delete f;
            });
        }
        break;
    }
    // Nothing is drawn; cairo only needs some surface to make a context for measuring.
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surf);
    if (cface)
        cairo_set_font_face(cr, cface);
    else
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFontSize);
    // Collects all offending lines, so that one run reports them together. Exactly three rows
    // still pass.
    std::string tooLong;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (wrappedRows(cr, lines[i]) > kMaxRows)
            tooLong += " player" + std::to_string(i + 1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surf);
    if (cface)
        cairo_font_face_destroy(cface);
    if (!tooLong.empty())
        throw std::runtime_error(src + ": lines longer than the dialogue box's " +
                                 std::to_string(kMaxRows) + " rows, shorten them:" + tooLong);

    // The stream creates the file but not its directory.
    std::filesystem::create_directories(ctx.out + "/chengjiulingqu");
    const std::string outPath = ctx.out + "/chengjiulingqu/Key_font.xml";
    std::ofstream out(outPath, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out << "\t<key>player" << (i + 1) << "</key>\n\t<string>" << xmlEscape(lines[i])
            << "</string>\n";
    }
    out << "</dict>\n</plist>\n";
    // Stream errors stick, so a failed open is reported here as well.
    if (!out)
        throw std::runtime_error("cannot write " + outPath);
}

} // namespace content
