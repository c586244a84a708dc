/*
 * Turns finished canvases into files on disk: single PNG or JPEG pictures, texture atlases with
 * their property lists, and contact sheets for looking the frames over. An Atlas collects named
 * canvases first; its write then sorts them, packs them on shelves at several widths, paints the
 * best packing into one texture and lists the resulting rectangles. Texture and contact sheets
 * both go out through writePng, so they share its settings and error handling. Failures surface as
 * std::runtime_error or filesystem exceptions, and a failed write may leave a partial file behind.
 */
#include "ArtFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace content::art {

// A bare file name has an empty parent path, which create_directories would not accept, so that
// case is skipped. Folders that exist already are no error.
void makeParentDirs(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
}

namespace {

// Owns the stdio handle for one output file. The normal path ends with close, which reports
// errors; the destructor covers the paths where an exception leaves the writer early.
struct File {
    FILE* f = nullptr;
    explicit File(const std::string& path) {
        makeParentDirs(path);
        f = std::fopen(path.c_str(), "wb");
        if (!f) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    ~File() {
        if (f) {
            std::fclose(f);
        }
    }
    // Stdio buffers its output, so a full disk may show up only when fclose flushes. That is why
    // both the stream's error flag and the result of fclose count. Clearing f keeps the destructor
    // from closing the handle a second time.
    void close(const std::string& path) {
        bool bad = std::ferror(f) != 0;
        // fclose stands on the left of the || so that it runs even when an error was already
        // recorded.
        bad = std::fclose(f) != 0 || bad;
        f = nullptr;
        if (bad) {
            throw std::runtime_error("error while writing " + path);
        }
    }
};

} // namespace

// Both the pixel vector and the File exist before setjmp is called, so a libpng error that jumps
// back there finds them constructed, and the throw destroys them in the usual way.
void writePng(const std::string& path, const Canvas& canvas) {
    std::vector<std::uint8_t> pixels = canvas.rgba();
    File file(path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Either pointer may still be null here; png_destroy_write_struct copes with that and
        // frees whichever was made.
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: out of memory writing " + path);
    }
    // setjmp returns 0 on the first pass. A later libpng error jumps back with a nonzero value,
    // and the branch turns it into an exception after freeing the structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: failed writing " + path);
    }
    png_init_io(png, file.f);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, canvas.width(), canvas.height(), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y) {
        // Rows are tightly packed at four bytes a pixel. The cast makes the offset a size_t
        // product, so that a large picture does not overflow int.
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * canvas.width() * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing comes last because libpng writes through this handle until png_write_end has
    // returned.
    file.close(path);
}

void writeJpeg(const std::string& path, const Canvas& canvas, int quality) {
    std::vector<std::uint8_t> pixels = canvas.rgba();
    std::vector<std::uint8_t> rgb(static_cast<size_t>(canvas.width()) * canvas.height() * 3);
    // JPEG has no alpha channel, so each colour is multiplied by its alpha, which equals blending
    // over black. Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. Alpha 255 leaves the colour unchanged and alpha 0 gives 0.
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        unsigned a = pixels[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            rgb[i * 3 + c] = static_cast<std::uint8_t>((pixels[i * 4 + c] * a + 127) / 255);
        }
    }
    File file(path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.f);
    cinfo.image_width = static_cast<JDIMENSION>(canvas.width());
    cinfo.image_height = static_cast<JDIMENSION>(canvas.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The input colour space has to be set before this call, which derives the defaults from it.
    // Quality and coding are set afterwards, since the defaults would overwrite them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Huffman tables are computed from the picture itself, which takes an extra pass but gives a
    // smaller file with the same pixels.
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, and that is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.next_scanline) * canvas.width() * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    file.close(path);
}

Atlas::Atlas(std::string plistPath, std::string texturePath)
    : plistPath_(std::move(plistPath)), texturePath_(std::move(texturePath)) {}

// Entries hold their canvas through a unique_ptr, so the reference survives later growth of the
// vector: reallocation moves the pointers, not the canvases.
Canvas& Atlas::frame(const std::string& name, int w, int h) {
    add(name, Canvas(w, h));
    return *entries_.back().canvas;
}

void Atlas::add(const std::string& name, Canvas canvas) {
    if (index_.count(name)) {
        throw std::runtime_error("atlas " + plistPath_ + ": frame '" + name + "' drawn twice");
    }
    // The index is the position the entry is about to take, so it must be stored before the
    // push_back.
    index_[name] = entries_.size();
    entries_.push_back({name, std::make_unique<Canvas>(std::move(canvas))});
}

namespace {

// Empty pixels around every frame and along the texture's border, so that filtered sampling at a
// frame's edge does not pick up its neighbour.
constexpr int kPad = 2;

struct Slot {
    size_t entry;
    int x, y;
};

// Shelf packing of frames sorted by height; returns the slots and the texture height.
std::vector<Slot> shelfPack(const std::vector<size_t>& order,
                            const std::vector<std::pair<int, int>>& sizes, int width, int* height) {
    std::vector<Slot> slots;
    // Six 36 x 36 frames at width 128 land at x 2, 40 and 78; a fourth would end at 154, so a
    // second shelf starts at y = 2 + 36 + 2 = 40. The height is 40 + 36 + 2 = 78, rounded up to
    // 80, the next multiple of 4.
    int x = kPad, y = kPad, shelf = 0;
    for (size_t i : order) {
        auto [w, h] = sizes[i];
        // The caller skips widths that cannot hold the widest frame with its padding, so a frame
        // that opens a shelf fits on it.
        if (x + w + kPad > width) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        slots.push_back({i, x, y});
        x += w + kPad;
        shelf = std::max(shelf, h);
    }
    *height = (y + shelf + kPad + 3) / 4 * 4;
    return slots;
}

// Quotes stay as they are because the results go into element text, not attributes. Working
// character by character keeps the & of an inserted entity from being escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Squares at the right and bottom may reach past w and h, for example to 24 when w is 20. The
// caller's clip cuts them off.
void checker(cairo_t* cr, int w, int h) {
    for (int y = 0; y < h; y += 8) {
        for (int x = 0; x < w; x += 8) {
            bool dark = ((x / 8) + (y / 8)) % 2 != 0;
            cairo_set_source_rgb(cr, dark ? 0.62 : 0.74, dark ? 0.62 : 0.74, dark ? 0.66 : 0.78);
            cairo_rectangle(cr, x, y, 8, 8);
            cairo_fill(cr);
        }
    }
}

} // namespace

// All cells are placed before anything is painted, since the title of the first page already
// states the number of pages.
void writeContactSheet(const std::string& path, const std::string& title,
                       const std::vector<std::pair<std::string, const Canvas*>>& items) {
    constexpr int kSheetW = 1600, kMaxCell = 360, kLabel = 30, kGap = 10, kMaxH = 1300;
    struct Cell {
        double scale;
        int w, h;
        int page, x, y;
    };
    std::vector<Cell> cells;
    for (const auto& [name, canvas] : items) {
        // Pictures are shrunk to fit but never enlarged. An 800 x 480 canvas gets scale 0.45 and
        // becomes 360 x 216, in a cell 246 high with its label; the minimum width of 110 leaves
        // narrow pictures some room for their name.
        double s = std::min(1.0, double(kMaxCell) / std::max(canvas->width(), canvas->height()));
        int w = std::max(int(std::ceil(canvas->width() * s)), 110);
        cells.push_back({s, w, int(std::ceil(canvas->height() * s)) + kLabel, 0, 0, 0});
    }
    // Flow layout, split into pages of at most kMaxH pixels so that a sheet stays readable.
    std::vector<int> pageHeights;
    int page = 0, x = kGap, y = 50, row = 0;
    for (Cell& c : cells) {
        if (x + c.w + kGap > kSheetW) {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        if (y + c.h > kMaxH && y > 50) {
            pageHeights.push_back(y);
            ++page;
            x = kGap;
            y = 50;
            row = 0;
        }
        c.page = page;
        c.x = x;
        c.y = y;
        x += c.w + kGap;
        row = std::max(row, c.h);
    }
    // The last page is closed here, with the height of its unfinished row. An empty item list
    // still yields one page, 50 + 0 + 10 = 60 pixels high.
    pageHeights.push_back(y + row + kGap);
    std::string stem = path.substr(0, path.size() - 4);
    for (int p = 0; p <= page; ++p) {
        Canvas sheet(kSheetW, pageHeights[p]);
        cairo_t* cr = sheet.cr();
        cairo_set_source_rgb(cr, 0.2, 0.22, 0.25);
        cairo_paint(cr);
        TextStyle ts;
        ts.size = 24;
        ts.align = 0;
        ts.outline = 0;
        text(cr,
             title + "  (" + std::to_string(items.size()) + " frames)" +
                 (page > 0 ? "  page " + std::to_string(p + 1) + "/" + std::to_string(page + 1)
                           : ""),
             12, 32, ts);
        for (size_t i = 0; i < items.size(); ++i) {
            if (cells[i].page != p) {
                continue;
            }
            const Canvas& c = *items[i].second;
            int cx = cells[i].x, cy = cells[i].y;
            // Recomputed because the cell's own width may have been raised to 110, and the
            // chequered ground should end where the picture does.
            int iw = int(std::ceil(c.width() * cells[i].scale));
            int ih = cells[i].h - kLabel;
            cairo_save(cr);
            cairo_rectangle(cr, cx, cy, iw, ih);
            cairo_clip(cr);
            cairo_translate(cr, cx, cy);
            // Drawn before the scale is applied, so the squares stay 8 pixels wide whatever the
            // reduction.
            checker(cr, iw, ih);
            cairo_scale(cr, cells[i].scale, cells[i].scale);
            cairo_set_source_surface(cr, c.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            TextStyle ls;
            ls.size = 11;
            ls.align = 0;
            ls.outline = 0;
            ls.font = Font::Regular;
            text(cr, items[i].first, cx, cy + ih + 13, ls);
            ls.fill = hex(0xa8c8e0);
            text(cr, std::to_string(c.width()) + " x " + std::to_string(c.height()), cx,
                 cy + ih + 26, ls);
        }
        // The test is on the number of the last page, not the current one: a single page keeps the
        // given path, while with several even the first gets a suffix, "a_1.png", "a_2.png". The
        // stem drops four characters, so the path must end in an extension such as ".png".
        writePng(page == 0 ? path : stem + "_" + std::to_string(p + 1) + ".png", sheet);
    }
}

// Packing is settled before the first file is opened, so an atlas that does not fit throws without
// writing anything.
void Atlas::write(const std::string& root, const std::string& sheetsDir) const {
    std::vector<std::pair<int, int>> sizes;
    for (const Entry& e : entries_) {
        sizes.emplace_back(e.canvas->width(), e.canvas->height());
    }
    std::vector<size_t> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Tall frames first keeps the shelves dense. Names are unique, so the last comparison leaves
    // no ties and the layout does not depend on the order in which frames were added.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].second != sizes[b].second) {
            return sizes[a].second > sizes[b].second;
        }
        if (sizes[a].first != sizes[b].first) {
            return sizes[a].first > sizes[b].first;
        }
        return entries_[a].name < entries_[b].name;
    });
    int widest = 0;
    for (auto [w, h] : sizes) {
        widest = std::max(widest, w);
    }
    std::vector<Slot> best;
    int bestW = 0, bestH = 0;
    // Phones commonly cap textures at 2048 on a side: keep within that, and among the widths
    // that fit prefer the squarest texture, then the smallest.
    for (int width : {128, 256, 512, 1024, 2048}) {
        if (widest + 2 * kPad > width) {
            continue;
        }
        int height = 0;
        std::vector<Slot> slots = shelfPack(order, sizes, width, &height);
        if (height > 2048) {
            continue;
        }
        auto side = [](int w, int h) { return std::max(w, h); };
        // The longer side decides, then the area. Between 128 x 256 and 256 x 200 the sides tie at
        // 256, and the first wins with 32768 pixels against 51200.
        if (best.empty() || side(width, height) < side(bestW, bestH) ||
            (side(width, height) == side(bestW, bestH) &&
             double(width) * height < double(bestW) * bestH)) {
            best = std::move(slots);
            bestW = width;
            bestH = height;
        }
    }
    if (best.empty() && !entries_.empty()) {
        throw std::runtime_error("atlas " + plistPath_ + " does not fit in 2048 x 2048");
    }
    Canvas texture(std::max(bestW, 4), std::max(bestH, 4));
    cairo_t* cr = texture.cr();
    for (const Slot& s : best) {
        // Outside its own rectangle the source surface is transparent, so painting the whole
        // texture changes just this frame's pixels.
        cairo_set_source_surface(cr, entries_[s.entry].canvas->surface(), s.x, s.y);
        cairo_paint(cr);
    }
    writePng(root + "/" + texturePath_, texture);

    // Frames listed by name so that the file does not depend on drawing order.
    std::vector<const Slot*> byName;
    for (const Slot& s : best) {
        byName.push_back(&s);
    }
    std::sort(byName.begin(), byName.end(), [&](const Slot* a, const Slot* b) {
        return entries_[a->entry].name < entries_[b->entry].name;
    });
    std::ostringstream p;
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const Slot* s : byName) {
        const Entry& e = entries_[s->entry];
        int w = e.canvas->width(), h = e.canvas->height();
        // Frames are neither trimmed nor rotated, so the offset is zero and the source size
        // repeats the frame size. A 36 x 36 frame at the first slot reads {{2,2},{36,36}}.
        p << "\t\t<key>" << xmlEscape(e.name) << "</key>\n\t\t<dict>\n"
          << "\t\t\t<key>frame</key>\n\t\t\t<string>{{" << s->x << "," << s->y << "},{" << w << ","
          << h << "}}</string>\n"
          << "\t\t\t<key>offset</key>\n\t\t\t<string>{0,0}</string>\n"
          << "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n"
          << "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{0,0},{" << w << "," << h
          << "}}</string>\n"
          << "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" << w << "," << h << "}</string>\n"
          << "\t\t</dict>\n";
    }
    std::string textureName = std::filesystem::path(texturePath_).filename().string();
    p << "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
      << "\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
      << "\t\t<key>realTextureFileName</key>\n\t\t<string>" << xmlEscape(textureName)
      << "</string>\n"
      << "\t\t<key>size</key>\n\t\t<string>{" << texture.width() << "," << texture.height()
      << "}</string>\n"
      << "\t\t<key>textureFileName</key>\n\t\t<string>" << xmlEscape(textureName) << "</string>\n"
      << "\t</dict>\n</dict>\n</plist>\n";
    std::string plistFile = root + "/" + plistPath_;
    makeParentDirs(plistFile);
    // Binary mode keeps line ends as plain newlines on every platform.
    std::ofstream out(plistFile, std::ios::binary);
    out << p.str();
    // Closing flushes the buffer, so the stream is tested after it and a late write error is still
    // noticed.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + plistFile);
    }

    if (!sheetsDir.empty()) {
        std::vector<std::pair<std::string, const Canvas*>> items;
        for (const Slot* s : byName) {
            items.emplace_back(entries_[s->entry].name, entries_[s->entry].canvas.get());
        }
        std::string base = plistPath_;
        // Slashes would name subfolders, so "chengjiulingqu/jinbi.plist" becomes the sheet
        // "chengjiulingqu_jinbi.plist.png".
        std::replace(base.begin(), base.end(), '/', '_');
        writeContactSheet(sheetsDir + "/" + base + ".png", plistPath_, items);
    }
}

} // namespace content::art
