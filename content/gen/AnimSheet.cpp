/*
 * Turns painter callbacks into a packed sprite image and its description file. Sheet::frame
 * renders one painter on a full-size canvas, trims it to the painted pixels and keeps the tile
 * with its offset from the frame origin. Sheet::action then refers to those frames by index, so
 * frames have to exist before the actions that play them. Sheet::write comes last: pack chooses a
 * place for each tile, the tiles go into one PNG, and the same places and offsets go into the
 * .sprite file. A contact sheet for viewing is drawn from the same data on request.
 */
#include "AnimSheet.h"

#include "ArtFiles.h"
#include "spx/SPX_Writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <stdexcept>

namespace content::anim {

// The box can only grow, so starting from a default Box also takes in the point (0, 0). Returning
// the box itself lets callers chain two opposite corners.
Box& Box::add(double x, double y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
    return *this;
}

// Starts from the first point instead of a default Box, which would pull in the origin. At least
// two values are required, and a lone trailing value is ignored. For example, 3, 4, 1, 9 gives the
// corners (1, 4) and (3, 9).
Box boxOf(std::initializer_list<double> xy) {
    auto it = xy.begin();
    Box b{it[0], it[1], it[0], it[1]};
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
        b.add(it[i], it[i + 1]);
    return b;
}

Sheet::Sheet(std::string name, Box area) : name_(std::move(name)), area_(area) {}

int Sheet::frame(const Painter& paint, const std::vector<Box>& rects) {
    // Rounding outward keeps the canvas on whole pixels and no smaller than the area. An area of
    // -200, -200, 200, 40 gives ox = oy = -200 and a canvas of 400 by 240.
    const int ox = static_cast<int>(std::floor(area_.x1));
    const int oy = static_cast<int>(std::floor(area_.y1));
    const int w = static_cast<int>(std::ceil(area_.x2)) - ox;
    const int h = static_cast<int>(std::ceil(area_.y2)) - oy;
    art::Canvas full(w, h);
    cairo_t* cr = full.cr();
    cairo_save(cr);
    cairo_translate(cr, -ox, -oy);
    paint(cr);
    cairo_restore(cr);
    // Cairo requires a flush before the pixels are read directly; without it pending drawing could
    // be missing from the data.
    cairo_surface_flush(full.surface());

    // Trim to the painted pixels; a painter that leaves the area loses pixels, so say so.
    const unsigned char* data = cairo_image_surface_get_data(full.surface());
    const int stride = cairo_image_surface_get_stride(full.surface());
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte of the 32-bit pixel is its alpha, so even a faintly covered antialiased
            // pixel counts as painted.
            if (row[x] >> 24) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) { // an empty frame still needs a tile: one transparent pixel
        minX = maxX = 0;
        minY = maxY = 0;
    }
    // Paint in the outermost row or column suggests that more was cut off. This only warns; the
    // frame is still stored.
    if (minX == 0 || minY == 0 || maxX == w - 1 || maxY == h - 1) {
        std::fprintf(stderr, "bulwark_content_gen: %s frame %d touches the edge of its area\n",
                     name_.c_str(), frameCount());
    }
    Frame f;
    f.tile = std::make_unique<art::Canvas>(maxX - minX + 1, maxY - minY + 1);
    // The negative offset brings pixel (minX, minY) of the full canvas to the tile's corner. The
    // SOURCE operator copies colour and alpha as they are instead of blending them.
    cairo_set_source_surface(f.tile->cr(), full.surface(), -minX, -minY);
    cairo_set_operator(f.tile->cr(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(f.tile->cr());
    // Undoes the trim for later placement: with ox = -200 and minX = 180 the tile starts at x =
    // -20, 20 pixels left of the frame origin.
    f.x = ox + minX;
    f.y = oy + minY;
    f.rects = rects;
    // Frames are only ever appended, so an index handed out here stays valid for the actions that
    // store it.
    frames_.push_back(std::move(f));
    return frameCount() - 1;
}

int Sheet::action(const std::string& name, const std::vector<std::pair<int, int>>& items) {
    if (items.empty())
        throw std::runtime_error(name_ + ": action '" + name + "' has no frames");
    // Checking here lets write index frames_ with these numbers without testing them again. The
    // delays are not checked.
    for (const auto& item : items) {
        if (item.first < 0 || item.first >= frameCount())
            throw std::runtime_error(name_ + ": action '" + name + "' plays a missing frame");
    }
    actions_.push_back({name, items});
    return actionCount() - 1;
}

int Sheet::action(const std::string& name, const std::vector<int>& frames, int delayMs) {
    std::vector<std::pair<int, int>> items;
    for (int f : frames)
        items.emplace_back(f, delayMs);
    // Delegates so that the checks for empty lists and missing frames apply here too.
    return action(name, items);
}

namespace {

// Added to the right and bottom of each tile, which leaves a two-pixel gap between neighbours so
// that they do not touch.
constexpr int kPad = 2;
constexpr int kMaxWidth = 2048;

struct Placement {
    int x = 0, y = 0;
};

// Shelf packing, tallest first (ties by index), so the layout depends only on the frames.
std::vector<Placement> pack(const std::vector<std::pair<int, int>>& sizes, int& width,
                            int& height) {
    double area = 0;
    int widest = 0;
    for (const auto& s : sizes) {
        area += static_cast<double>(s.first + kPad) * (s.second + kPad);
        widest = std::max(widest, s.first + kPad);
    }
    // Aims for a roughly square image, with some slack for wasted shelf space. Four 98 by 98 tiles
    // take 40000 padded pixels, whose root is 200, so the width is about 230 and they form two
    // shelves of two. The clamp needs widest to be at most kMaxWidth, so a tile may be at most
    // 2046 pixels wide.
    width = std::clamp(static_cast<int>(std::sqrt(area) * 1.15), widest, kMaxWidth);
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sizes[a].second > sizes[b].second; });
    std::vector<Placement> out(sizes.size());
    int x = 0, y = 0, shelf = 0;
    for (int i : order) {
        const int w = sizes[i].first + kPad, h = sizes[i].second + kPad;
        // Since width is at least widest, a tile that does not fit here will fit on an empty
        // shelf.
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Stored under the frame's own index, not its sorted position, so that write can pair
        // places[i] with frames_[i].
        out[i] = {x, y};
        x += w;
        shelf = std::max(shelf, h);
    }
    height = y + shelf;
    return out;
}

// Rounds to the nearest integer, halves away from zero, and saturates: -12.5 becomes -13 and 40000
// becomes 32767.
int16_t clamp16(double v) {
    return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

const art::Rgb kRectColors[8] = {art::pal::red,      art::pal::orange, art::pal::yellow,
                                 art::pal::green,    art::pal::cyan,   art::pal::blue,
                                 art::hex(0xd040d0), art::pal::white};

} // namespace

void Sheet::write(const std::string& root, const std::string& sheetsDir, double sheetScale) const {
    std::vector<std::pair<int, int>> sizes;
    for (const auto& f : frames_)
        sizes.emplace_back(f.tile->width(), f.tile->height());
    int width = 0, height = 0;
    const std::vector<Placement> places = pack(sizes, width, height);
    art::Canvas image(width, height);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        // A surface source is transparent outside its bounds by default, so painting the whole
        // image leaves the tiles already placed intact.
        cairo_set_source_surface(image.cr(), frames_[i].tile->surface(), places[i].x, places[i].y);
        cairo_paint(image.cr());
    }
    art::writePng(root + "/" + name_ + ".png", image);

    // One bitmap, one tile set listing a tile per frame, one element per frame.
    SPX_Writer spx;
    spx.AddBitmap(0, width, height);
    const int set = spx.AddTileSet(0);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        const int tw = f.tile->width(), th = f.tile->height();
        const int tile =
            spx.AddTile(set, places[i].x, places[i].y, places[i].x + tw, places[i].y + th);
        // Frames are added in the order of frames_, because the action items below pass their
        // stored indices straight to AddItem.
        const int fi = spx.AddFrame(f.x, f.y, f.x + tw, f.y + th);
        spx.AddElement(fi, set, tile, 0, f.x, f.y);
        for (const Box& r : f.rects)
            spx.AddCollide(fi, clamp16(r.x1), clamp16(r.y1), clamp16(r.x2), clamp16(r.y2));
    }
    for (const Action& a : actions_) {
        // Starts inside out so that the first corner added replaces all four limits. Actions
        // cannot be empty, so the box is always filled.
        Box b{1e9, 1e9, -1e9, -1e9};
        for (const auto& item : a.items) {
            const Frame& f = frames_[item.first];
            b.add(f.x, f.y).add(f.x + f.tile->width(), f.y + f.tile->height());
        }
        const int ai =
            spx.AddAction(a.name, true, clamp16(b.x1), clamp16(b.y1), clamp16(b.x2), clamp16(b.y2));
        for (const auto& [fi, delay] : a.items)
            spx.AddItem(ai, fi, static_cast<uint32_t>(delay));
    }
    std::string error;
    // An error collected by the Add calls stops the file from being written; otherwise WriteFile
    // reports its own. The PNG is already on disk by then.
    if (!spx.GetError().empty() || !spx.WriteFile(root + "/" + name_ + ".sprite", &error))
        throw std::runtime_error(name_ +
                                 ".sprite: " + (spx.GetError().empty() ? error : spx.GetError()));

    if (sheetsDir.empty())
        return;
    // Contact sheet: one row per action; each cell shows the frame at its origin (the small
    // cross), its collide rectangles numbered in colour, and the item's delay.
    Box all{1e9, 1e9, -1e9, -1e9};
    // One box over all frames and rectangles gives every cell the same size and the same origin
    // position, so poses can be compared across cells.
    for (const auto& f : frames_) {
        all.add(f.x, f.y).add(f.x + f.tile->width(), f.y + f.tile->height());
        for (const Box& r : f.rects)
            all.add(r.x1, r.y1).add(r.x2, r.y2);
    }
    std::size_t most = 1;
    for (const auto& a : actions_)
        most = std::max(most, a.items.size());
    const double s = sheetScale;
    const int cellW = static_cast<int>((all.x2 - all.x1) * s) + 16;
    const int cellH = static_cast<int>((all.y2 - all.y1) * s) + 34;
    const int labelW = 150;
    art::Canvas sheet(labelW + cellW * static_cast<int>(most), 40 + cellH * actionCount());
    cairo_t* cr = sheet.cr();
    art::setColor(cr, art::hex(0x2a2f36));
    cairo_paint(cr);
    art::TextStyle title;
    title.size = 18;
    title.align = 0;
    art::text(cr, name_ + ".sprite  (" + std::to_string(frameCount()) + " frames)", 8, 26, title);
    art::TextStyle small;
    small.size = 12;
    small.outline = 0;
    small.align = 0;
    for (int ai = 0; ai < actionCount(); ++ai) {
        const Action& a = actions_[ai];
        const double rowY = 40 + ai * cellH;
        art::text(cr, std::to_string(ai) + " " + a.name, 8, rowY + cellH / 2.0, small);
        for (std::size_t k = 0; k < a.items.size(); ++k) {
            const Frame& f = frames_[a.items[k].first];
            // The sheet position of the frame origin. With all.x1 = -60, a scale of 0.5 and k = 0
            // it is 150 + 8 + 30 = 188.
            const double cx = labelW + k * cellW + 8 - all.x1 * s;
            const double cy = rowY + 4 - all.y1 * s;
            cairo_save(cr);
            art::setColor(cr, art::hex(0x3a414b));
            cairo_rectangle(cr, labelW + k * cellW + 2, rowY + 2, cellW - 4, cellH - 4);
            cairo_fill(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, s, s);
            cairo_set_source_surface(cr, f.tile->surface(), f.x, f.y);
            cairo_paint(cr);
            // Divided by the scale so that the line is 1.5 pixels wide on the sheet whatever the
            // scale; the arms of the cross are treated the same way.
            cairo_set_line_width(cr, 1.5 / s);
            for (std::size_t r = 0; r < f.rects.size(); ++r) {
                const Box& b = f.rects[r];
                art::setColor(cr, kRectColors[r % 8]);
                cairo_rectangle(cr, b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
                cairo_stroke(cr);
            }
            art::setColor(cr, art::pal::white);
            cairo_move_to(cr, -6 / s, 0);
            cairo_line_to(cr, 6 / s, 0);
            cairo_move_to(cr, 0, -6 / s);
            cairo_line_to(cr, 0, 6 / s);
            cairo_stroke(cr);
            cairo_restore(cr);
            // Drawn after the restore so that the digits are not scaled, which is why the
            // positions apply s and the cell origin by hand.
            for (std::size_t r = 0; r < f.rects.size(); ++r) {
                art::TextStyle num = small;
                num.fill = kRectColors[r % 8];
                art::text(cr, std::to_string(r), cx + f.rects[r].x1 * s + 2,
                          cy + f.rects[r].y1 * s + 11, num);
            }
            art::text(cr,
                      "#" + std::to_string(a.items[k].first) + " " +
                          std::to_string(a.items[k].second) + "ms",
                      labelW + k * cellW + 6, rowY + cellH - 8, small);
        }
    }
    std::filesystem::create_directories(sheetsDir);
    art::writePng(sheetsDir + "/anim_" + name_ + ".png", sheet);
}

} // namespace content::anim
