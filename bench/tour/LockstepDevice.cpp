/*
 * Draws everything on a software device and on a list of other devices at once, and records per
 * kind of draw how far each other device strays from the software one. Drawing calls are cut into
 * quads and single triangles; before each piece the compared devices are given the software
 * device's current frame, so a difference belongs to that piece alone. An optional twin of each
 * device gets the same calls but no such correction, and its frame shows the differences piled up.
 * Figures and per-pixel blame gather until the next clear, which drops both.
 */
#include "bench/tour/LockstepDevice.h"

#include "engine/Image.h"
#include "engine/backend/soft/QuadShape.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

using eng::BlendMode;
using eng::Color4B;
using eng::DeviceTexture;
using eng::Vertex;

/// One texture made on every device: the software device's, then for each other device its
/// own and its twin's (slots 2k and 2k + 1).
struct LockstepDevice::Texture {
    DeviceTexture* soft = nullptr;
    // With two other devices the slots are 0 and 1 for the first, 2 and 3 for the second. A slot
    // stays null where there is no twin or where that device could not make the texture.
    std::vector<DeviceTexture*> slots;
    int w = 0, h = 0;
    // Follows the pixels last uploaded; with linear it only serves to name the kind of a draw.
    bool opaque = false;
    bool linear = false;
};

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};

bool opaquePixels(const uint8_t* rgba, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (rgba[4 * i + 3] != 255) {
            return false;
        }
    }
    return true;
}

// A name for the kind of a draw of n indices (a quad's 6, or one or two triangles).
std::string kindOf(bool textured, int tw, int th, bool opaque, bool linear, const Vertex* v, int nv,
                   const int* idx, int n, BlendMode blend) {
    // Reads the vertices through idx unchecked, so the caller must have verified the indices.
    eng::soft::QuadShape q;
    std::string kind;
    const Color4B c = v[idx[0]].color;
    bool severalColours = false;
    for (int k = 1; k < n; ++k) {
        severalColours = severalColours || !(v[idx[k]].color == c);
    }
    if (n == 6 && eng::soft::recogniseQuad(v, nv, idx, tw, th, q)) {
        if (!textured) {
            kind = c.a == 255 ? "opaque fill" : "translucent fill";
        } else {
            // A transposed quad runs the texture's height along the target's x axis. A 16 x 12
            // piece turned onto 12 x 16 pixels gives alongX 12 and alongY 16, so it does not count
            // as scaled.
            const int alongX = q.transposed ? q.texels.h : q.texels.w;
            const int alongY = q.transposed ? q.texels.w : q.texels.h;
            const bool scaled = alongX != q.dst.w || alongY != q.dst.h;
            // The first match wins: a quarter-turned quad that is also flipped, or whose picture
            // is opaque, is filed as quarter-turned only. Later parts are added around this name,
            // giving for instance "scaled linear alpha copy, tinted, translucent (additive)".
            kind = q.transposed         ? "quarter-turned copy"
                   : q.flipX || q.flipY ? "mirrored copy"
                   : opaque             ? "copy of an opaque picture"
                                        : "alpha copy";
            if (scaled) {
                kind = std::string(linear ? "scaled linear " : "scaled nearest ") + kind;
            }
            if (c.r != 255 || c.g != 255 || c.b != 255) {
                kind += ", tinted";
            }
            if (c.a != 255) {
                kind += ", translucent";
            }
        }
    } else if (severalColours) {
        kind = textured ? "several-colour textured triangles" : "several-colour triangles";
    } else if (textured) {
        kind = n == 6 ? "turned picture" : "lone textured triangle";
        if (c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255) {
            kind += ", tinted";
        }
    } else {
        kind = n == 6 ? "solid turned quad" : "lone solid triangle";
    }
    switch (blend) {
    case BlendMode::Additive:
        kind += " (additive)";
        break;
    case BlendMode::Multiply:
        kind += " (multiply)";
        break;
    case BlendMode::None:
        kind += " (no blending)";
        break;
    case BlendMode::Normal:
        break;
    }
    return kind;
}

// Whether the six indices name at most four vertices: two triangles of one quad.
bool oneQuad(const int* idx) {
    std::set<int> distinct(idx, idx + 6);
    return distinct.size() <= 4;
}

// White vertices leave the texels' colours as they are, and no blending makes the copy replace the
// target instead of mixing with it.
void fullScreenCopy(eng::RenderDevice& d, DeviceTexture* t, int w, int h) {
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    const Vertex v[4] = {
        {0, 0, kWhite, 0, 0}, {fw, 0, kWhite, 1, 0}, {fw, fh, kWhite, 1, 1}, {0, fh, kWhite, 0, 1}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    d.drawGeometry(t, v, 4, idx, 6, BlendMode::None);
}

} // namespace

// Calls f for each device present with its slot number, even for a compared device and odd for its
// twin. The enter hook runs first each time, because the previous step may have entered another
// device; work on the other devices outside this loop has to call it itself.
template <class F> void LockstepDevice::eachOther(F&& f) {
    for (size_t k = 0; k < others_.size(); ++k) {
        Other& o = others_[k];
        for (int twin = 0; twin < 2; ++twin) {
            eng::RenderDevice* d = twin ? o.free.get() : o.device.get();
            if (!d) {
                continue;
            }
            if (o.enter) {
                o.enter(twin != 0);
            }
            f(*d, 2 * k + static_cast<size_t>(twin));
        }
    }
}

LockstepDevice::LockstepDevice(int w, int h, std::vector<Other> others)
    : soft_(std::make_unique<eng::soft::SoftRenderDevice>(w, h)), others_(std::move(others)) {
    // One frame-sized texture per compared device, in the order of others_, so frames_[k] belongs
    // to others_[k]. The black is a placeholder that syncOthers overwrites before the texture is
    // drawn. Twins get none, as they are never synchronised.
    std::vector<uint8_t> black(static_cast<size_t>(w) * h * 4, 0);
    for (Other& o : others_) {
        if (o.enter) {
            o.enter(false);
        }
        frames_.push_back(o.device->createTexture(black.data(), w, h, false));
    }
    blame_.assign(others_.size(), std::vector<const std::string*>(static_cast<size_t>(w) * h));
    blameSize_.assign(others_.size(), std::vector<int>(static_cast<size_t>(w) * h));
}

LockstepDevice::~LockstepDevice() {
    // Textures go first, while the devices that made them still exist.
    for (auto& t : textures_) {
        soft_->destroyTexture(t->soft);
        eachOther([&](eng::RenderDevice& d, size_t slot) { d.destroyTexture(t->slots[slot]); });
    }
    eachOther([&](eng::RenderDevice& d, size_t slot) {
        if (slot % 2 == 0) {
            d.destroyTexture(frames_[slot / 2]);
        }
    });
    // A GL device frees its objects in its own context.
    for (Other& o : others_) {
        for (int twin = 0; twin < 2; ++twin) {
            if (o.enter) {
                o.enter(twin != 0);
            }
            (twin ? o.free : o.device).reset();
        }
    }
}

DeviceTexture* LockstepDevice::createTexture(const uint8_t* rgba, int w, int h, bool linear) {
    auto t = std::make_unique<Texture>();
    t->soft = soft_->createTexture(rgba, w, h, linear);
    if (!t->soft) {
        return nullptr;
    }
    // The software device decides whether a texture exists: its failure returns before the others
    // are asked, while a failure of another device just leaves null in its slot.
    t->slots.assign(2 * others_.size(), nullptr);
    eachOther([&](eng::RenderDevice& d, size_t slot) {
        t->slots[slot] = d.createTexture(rgba, w, h, linear);
    });
    t->w = w;
    t->h = h;
    t->linear = linear;
    t->opaque = opaquePixels(rgba, static_cast<size_t>(w) * h);
    textures_.push_back(std::move(t));
    // The handle is really a pointer to our own Texture, so it means nothing to the single
    // devices. It stays valid as textures_ grows because the vector holds pointers, not the
    // records themselves.
    return reinterpret_cast<DeviceTexture*>(textures_.back().get());
}

DeviceTexture* LockstepDevice::loadTexture(const std::string& path, int& w, int& h, bool linear) {
    eng::Image img;
    if (!eng::Image::loadFile(path, img)) {
        return nullptr;
    }
    DeviceTexture* t = createTexture(img.rgba.data(), img.width, img.height, linear);
    if (t) {
        w = img.width;
        h = img.height;
    }
    return t;
}

bool LockstepDevice::updateTexture(DeviceTexture* tex, const uint8_t* rgba) {
    auto* t = reinterpret_cast<Texture*>(tex);
    bool ok = soft_->updateTexture(t->soft, rgba);
    eachOther([&](eng::RenderDevice& d, size_t slot) { d.updateTexture(t->slots[slot], rgba); });
    // New pixels can turn an opaque picture into one with alpha, which changes the kind its later
    // draws are counted under.
    t->opaque = opaquePixels(rgba, static_cast<size_t>(t->w) * t->h);
    return ok;
}

void LockstepDevice::setTextureFilter(DeviceTexture* tex, bool linear) {
    auto* t = reinterpret_cast<Texture*>(tex);
    soft_->setTextureFilter(t->soft, linear);
    eachOther(
        [&](eng::RenderDevice& d, size_t slot) { d.setTextureFilter(t->slots[slot], linear); });
    t->linear = linear;
}

void LockstepDevice::destroyTexture(DeviceTexture* tex) {
    auto* t = reinterpret_cast<Texture*>(tex);
    // Compares addresses without reading through t, so null or a handle already destroyed finds
    // nothing and is ignored.
    auto found = std::find_if(textures_.begin(), textures_.end(),
                              [t](const std::unique_ptr<Texture>& p) { return p.get() == t; });
    if (found == textures_.end()) {
        return;
    }
    soft_->destroyTexture(t->soft);
    eachOther([&](eng::RenderDevice& d, size_t slot) { d.destroyTexture(t->slots[slot]); });
    textures_.erase(found);
}

void LockstepDevice::clear(Color4B c) {
    soft_->clear(c);
    eachOther([&](eng::RenderDevice& d, size_t) { d.clear(c); });
    // The blame entries point at this table's keys, so they must be reset together with it.
    // Figures not taken before this point are lost.
    table_.clear();
    for (size_t k = 0; k < others_.size(); ++k) {
        std::fill(blame_[k].begin(), blame_[k].end(), nullptr);
        std::fill(blameSize_[k].begin(), blameSize_[k].end(), 0);
    }
}

void LockstepDevice::drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx,
                                  int ni, BlendMode blend) {
    auto* t = reinterpret_cast<Texture*>(tex);
    int i = 0;
    // Takes six indices as one unit when they form a quad, else three. Nine indices 0 1 2 0 2 3 4
    // 5 6 give a quad and then a triangle; one or two indices left over at the end are ignored.
    while (i + 3 <= ni) {
        eng::soft::QuadShape q;
        int n = 3;
        if (i + 6 <= ni &&
            (eng::soft::recogniseQuad(v, nv, idx + i, t ? t->w : 0, t ? t->h : 0, q) ||
             oneQuad(idx + i))) {
            n = 6;
        }
        drawUnit(t, v, nv, idx + i, n, blend);
        i += n;
    }
}

// Every other device's target becomes the software device's frame.
void LockstepDevice::syncOthers() {
    eng::Image now;
    soft_->readPixels(now);
    eachOther([&](eng::RenderDevice& d, size_t slot) {
        if (slot % 2 == 0) {
            d.updateTexture(frames_[slot / 2], now.rgba.data());
            fullScreenCopy(d, frames_[slot / 2], now.width, now.height);
        }
    });
}

void LockstepDevice::drawUnit(Texture* t, const Vertex* v, int nv, const int* idx, int n,
                              BlendMode blend) {
    // A unit with an index out of range is dropped on every device before anything is counted,
    // since kindOf and reach read the vertices directly.
    for (int k = 0; k < n; ++k) {
        if (idx[k] < 0 || idx[k] >= nv) {
            return;
        }
    }
    const std::string kind = kindOf(t != nullptr, t ? t->w : 0, t ? t->h : 0, t && t->opaque,
                                    t && t->linear, v, nv, idx, n, blend);
    auto& figures = table_[kind];
    figures.resize(others_.size());
    // The key of the map outlives this call: the blame of each pixel points at it.
    const std::string* key = &table_.find(kind)->first;
    // Must come before the draw: it removes what earlier draws left different, so the three
    // pictures compared below start from the same frame.
    syncOthers();
    eng::Image before, after;
    soft_->readPixels(before);
    soft_->drawGeometry(t ? t->soft : nullptr, v, nv, idx, n, blend);
    soft_->readPixels(after);
    std::vector<eng::Image> drawn(others_.size());
    eachOther([&](eng::RenderDevice& d, size_t slot) {
        // The twin draws too, on top of its own earlier results, but is not read here; readFree
        // does that.
        d.drawGeometry(t ? t->slots[slot] : nullptr, v, nv, idx, n, blend);
        if (slot % 2 == 0) {
            d.present();
            d.readPixels(drawn[slot / 2]);
        }
    });
    const Box box = reach(v, idx, n, before.width, before.height);
    for (size_t k = 0; k < others_.size(); ++k) {
        tally(k, box, before, after, drawn[k], key, figures[k]);
    }
}

// The pixels of a w x h target that n indexed vertices can reach, with a pixel to spare.
LockstepDevice::Box LockstepDevice::reach(const Vertex* v, const int* idx, int n, int w, int h) {
    float minX = v[idx[0]].x, maxX = minX, minY = v[idx[0]].y, maxY = minY;
    for (int k = 1; k < n; ++k) {
        minX = std::min(minX, v[idx[k]].x);
        maxX = std::max(maxX, v[idx[k]].x);
        minY = std::min(minY, v[idx[k]].y);
        maxY = std::max(maxY, v[idx[k]].y);
    }
    // The far ends are exclusive. A quad from x 10.2 to 20.5 gives 9 to 22, so columns 9 to 21 are
    // looked at. One wholly off the target clamps to an empty box, and tally then counts the draw
    // but no pixels.
    return {std::clamp(static_cast<int>(std::floor(minX)) - 1, 0, w),
            std::clamp(static_cast<int>(std::floor(minY)) - 1, 0, h),
            std::clamp(static_cast<int>(std::ceil(maxX)) + 1, 0, w),
            std::clamp(static_cast<int>(std::ceil(maxY)) + 1, 0, h)};
}

// One draw of other device k against the software device's, over the pixels either changed.
void LockstepDevice::tally(size_t k, const Box& box, const eng::Image& before,
                           const eng::Image& after, const eng::Image& other,
                           const std::string* kind, DrawFigures& f) {
    ++f.draws;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const size_t p = static_cast<size_t>(y) * before.width + x;
            const uint8_t *b = &before.rgba[4 * p], *s = &after.rgba[4 * p],
                          *o = &other.rgba[4 * p];
            int diff = 0, moved = 0;
            double sum = 0;
            // Alpha is left out. With 100,100,100 before, 150,150,150 from the software device and
            // 153,149,150 from the other, diff is 3 and moved is 53: the pixel counts in over2 but
            // not over3, and signedSum grows by 2/3. A positive sum means the other device is
            // brighter.
            for (int c = 0; c < 3; ++c) {
                diff = std::max(diff, std::abs(o[c] - s[c]));
                moved = std::max({moved, std::abs(s[c] - b[c]), std::abs(o[c] - b[c])});
                sum += o[c] - s[c];
            }
            // Pixels that neither device changed would only dilute the shares with perfect
            // matches.
            if (moved == 0) {
                continue;
            }
            ++f.pixels;
            f.over2 += diff > 2;
            f.over3 += diff > 3;
            f.largest = std::max(f.largest, diff);
            f.signedSum += sum / 3;
            // Strictly greater, so among equal differences the earliest draw keeps the blame.
            if (diff > blameSize_[k][p]) {
                blameSize_[k][p] = diff;
                blame_[k][p] = kind;
            }
        }
    }
}

void LockstepDevice::present() {
    soft_->present();
    eachOther([](eng::RenderDevice& d, size_t) { d.present(); });
}

int LockstepDevice::outputWidth() const {
    return soft_->outputWidth();
}

int LockstepDevice::outputHeight() const {
    return soft_->outputHeight();
}

// The caller sees the software device's frame as the result.
bool LockstepDevice::readPixels(eng::Image& out) {
    return soft_->readPixels(out);
}

// Gives the uncorrected frame of device k's twin, or false when it has none.
bool LockstepDevice::readFree(size_t k, eng::Image& out) {
    Other& o = others_[k];
    if (!o.free) {
        return false;
    }
    if (o.enter) {
        o.enter(true);
    }
    o.free->present();
    return o.free->readPixels(out);
}

LockstepDevice::Table LockstepDevice::takeFigures() {
    Table t = table_;
    for (auto& [kind, figures] : table_) {
        // Zeroes the figures but keeps the kinds, because blame_ still points at the table's keys.
        // The next table taken may therefore hold kinds with no draws.
        figures.assign(figures.size(), DrawFigures{});
    }
    return t;
}
