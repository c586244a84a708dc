#include "engine/backend/soft/SoftRenderDevice.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/soft/AddBlend.h"
#include "engine/backend/soft/BilinearScaler.h"
#include "engine/backend/soft/JoinedSpans.h"
#include "engine/backend/soft/MultiplyBlend.h"
#include "engine/backend/soft/NearestSpan.h"
#include "engine/backend/soft/OverBlend.h"
#include "engine/backend/soft/QuadShape.h"
#include "engine/backend/soft/ShadedSpan.h"
#include "engine/backend/soft/TriangleSpans.h"

#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace eng::soft {

/// A texture of the software device (handed out as a DeviceTexture): its one copy of the
/// pixels, premultiplied ARGB, and the pixman image over them.
struct SoftTexture {
    std::vector<std::uint8_t> bytes; // 32-bit ARGB words: B, G, R, A in memory
    std::uint32_t* words() { return reinterpret_cast<std::uint32_t*>(bytes.data()); }
    pixman_image_t* image = nullptr;
    int w = 0, h = 0;
    bool linear = false;
    bool opaque = false; // every texel has alpha 255: pixman may copy instead of blending
    size_t index = 0;    // in the device's list
    /// The part of each frame drawn so far that holds texels not fully clear, by the frame's
    /// rectangle (frame-local; empty when all are clear). Forgotten when the pixels change.
    std::unordered_map<std::uint64_t, IntRect> visible;
};

namespace {

SoftTexture* own(DeviceTexture* t) {
    return reinterpret_cast<SoftTexture*>(t);
}

constexpr Color4B kWhite{255, 255, 255, 255};

// A colour as pixman takes it: 16 bits a channel, premultiplied.
pixman_color_t premultiplied(Color4B c) {
    auto channel = [&](uint8_t v) { return static_cast<uint16_t>((v * c.a + 127) / 255 * 257); };
    return {channel(c.r), channel(c.g), channel(c.b), static_cast<uint16_t>(c.a * 257)};
}

// A value in 16.16 fixed point, rounded to nearest; once per row of a triangle, where the
// library call of std::lround would cost as much as the row's pixels.
int32_t toFixed(double value) {
    double scaled = value * 65536 + 0.5;
    auto whole = static_cast<int32_t>(scaled);
    return whole - (scaled < whole ? 1 : 0);
}

pixman_op_t operatorOf(BlendMode b) {
    switch (b) {
    case BlendMode::Additive:
        return PIXMAN_OP_ADD;
    case BlendMode::None:
        return PIXMAN_OP_SRC;
    case BlendMode::Multiply:
        return PIXMAN_OP_MULTIPLY;
    case BlendMode::Normal:
        break;
    }
    return PIXMAN_OP_OVER;
}

// The premultiplied row src[0..n) onto the target's row dst by the operator of a blend mode,
// as pixman would composite it.
void blendRow(pixman_op_t op, const uint32_t* src, uint32_t* dst, int n) {
    switch (op) {
    case PIXMAN_OP_OVER:
        overRow(src, dst, n);
        return;
    case PIXMAN_OP_ADD:
        addRow(src, dst, n);
        return;
    case PIXMAN_OP_MULTIPLY:
        multiplyRow(src, dst, n);
        return;
    default:
        std::copy(src, src + n, dst);
        return;
    }
}

pixman_transform_t affine(double a, double b, double c, double d, double e, double f) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(a);
    t.matrix[0][1] = pixman_double_to_fixed(b);
    t.matrix[0][2] = pixman_double_to_fixed(c);
    t.matrix[1][0] = pixman_double_to_fixed(d);
    t.matrix[1][1] = pixman_double_to_fixed(e);
    t.matrix[1][2] = pixman_double_to_fixed(f);
    return t;
}

// The affine map from target pixels to texels that the triangle tri[0..3) gives; false when
// the triangle has no area.
bool texelMapping(const Vertex* v, const int* tri, int texW, int texH, double m[6]) {
    const Vertex &p0 = v[tri[0]], &p1 = v[tri[1]], &p2 = v[tri[2]];
    double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
    double det = x1 * y2 - x2 * y1;
    if (std::fabs(det) < 1e-9) {
        return false;
    }
    double u1 = (p1.u - p0.u) * texW, u2 = (p2.u - p0.u) * texW;
    double v1 = (p1.v - p0.v) * texH, v2 = (p2.v - p0.v) * texH;
    m[0] = (u1 * y2 - u2 * y1) / det;
    m[1] = (x1 * u2 - x2 * u1) / det;
    m[2] = p0.u * texW - m[0] * p0.x - m[1] * p0.y;
    m[3] = (v1 * y2 - v2 * y1) / det;
    m[4] = (x1 * v2 - x2 * v1) / det;
    m[5] = p0.v * texH - m[3] * p0.x - m[4] * p0.y;
    return true;
}

// Whether every vertex of tri[0..3) has texture coordinates that mapping m gives.
bool followsMapping(const Vertex* v, const int* tri, int texW, int texH, const double m[6]) {
    constexpr double kTexelEps = 1e-2;
    for (int k = 0; k < 3; ++k) {
        const Vertex& p = v[tri[k]];
        if (std::fabs(m[0] * p.x + m[1] * p.y + m[2] - p.u * texW) > kTexelEps ||
            std::fabs(m[3] * p.x + m[4] * p.y + m[5] - p.v * texH) > kTexelEps) {
            return false;
        }
    }
    return true;
}

bool oneColour(const Vertex* v, const int* tri, int n) {
    for (int k = 1; k < n; ++k) {
        if (!(v[tri[k]].color == v[tri[0]].color)) {
            return false;
        }
    }
    return true;
}

bool indicesValid(const int* tri, int n, int nv) {
    return std::all_of(tri, tri + n, [nv](int i) { return i >= 0 && i < nv; });
}

// Whether two rectangles share a pixel.
bool overlap(const IntRect& a, const IntRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether the triangles tri[0..3) and tri[3..6) share an edge and lie on either side of it,
// so that no pixel is in both (in the 1/256 pixel positions the spans are walked in).
bool disjointPair(const Vertex* v, const int* tri) {
    auto fixed = [&](int i, bool y) { return std::lround((y ? v[i].y : v[i].x) * 256.0f); };
    auto same = [&](int i, int j) {
        return fixed(i, false) == fixed(j, false) && fixed(i, true) == fixed(j, true);
    };
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            int p = tri[a], q = tri[(a + 1) % 3], r = tri[3 + b], s = tri[3 + (b + 1) % 3];
            if (!((same(p, r) && same(q, s)) || (same(p, s) && same(q, r)))) {
                continue;
            }
            auto side = [&](int o) {
                int64_t ex = fixed(q, false) - fixed(p, false),
                        ey = fixed(q, true) - fixed(p, true);
                int64_t ox = fixed(o, false) - fixed(p, false),
                        oy = fixed(o, true) - fixed(p, true);
                return ex * oy - ey * ox;
            };
            int64_t s1 = side(tri[(a + 2) % 3]), s2 = side(tri[3 + (b + 2) % 3]);
            return (s1 < 0 && s2 > 0) || (s1 > 0 && s2 < 0);
        }
    }
    return false;
}

} // namespace

SoftRenderDevice::SoftRenderDevice(int w, int h) {
    resize(w, h);
}

SoftRenderDevice::~SoftRenderDevice() {
    for (auto& t : textures_) {
        pixman_image_unref(t->image);
    }
    pixman_image_unref(target_);
}

void SoftRenderDevice::resize(int w, int h) {
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    if (target_) {
        pixman_image_unref(target_);
    }
    frame_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
    target_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, frame_.data(), width_ * 4);
}

void SoftRenderDevice::setPresenter(std::function<void(const Frame&)> presenter) {
    presenter_ = std::move(presenter);
}

// Takes the picture's RGBA bytes and turns them into premultiplied ARGB words where they lie:
// the device's copy is the decoded picture itself.
bool SoftRenderDevice::fill(SoftTexture& t, std::vector<uint8_t> rgba) {
    static_assert(std::endian::native == std::endian::little, "ARGB words as B, G, R, A bytes");
    bool opaque = true;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        uint8_t* p = &rgba[i];
        unsigned a = p[3];
        auto pre = [a](unsigned c) { return static_cast<uint8_t>((c * a + 127) / 255); };
        uint8_t r = pre(p[0]), g = pre(p[1]), b = pre(p[2]);
        p[0] = b;
        p[1] = g;
        p[2] = r;
        opaque = opaque && a == 255;
    }
    t.bytes = std::move(rgba);
    t.visible.clear();
    if (t.image) {
        pixman_image_unref(t.image);
    }
    t.opaque = opaque;
    // An opaque picture in a format without alpha: pixman then copies where it would blend.
    t.image = pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, t.w, t.h,
                                       t.words(), t.w * 4);
    if (!t.image) {
        return false;
    }
    pixman_image_set_repeat(t.image, PIXMAN_REPEAT_PAD);
    return true;
}

DeviceTexture* SoftRenderDevice::adopt(std::vector<uint8_t> rgba, int w, int h, bool linear) {
    auto t = std::make_unique<SoftTexture>();
    t->w = w;
    t->h = h;
    t->linear = linear;
    if (!fill(*t, std::move(rgba))) {
        log("cannot make a %dx%d texture: pixman refused it", w, h);
        return nullptr;
    }
    t->index = textures_.size();
    textureBytes_ += t->bytes.size();
    textures_.push_back(std::move(t));
    return reinterpret_cast<DeviceTexture*>(textures_.back().get());
}

DeviceTexture* SoftRenderDevice::createTexture(const uint8_t* rgba, int w, int h, bool linear) {
    if (!rgba || w <= 0 || h <= 0) {
        log("cannot make a %dx%d texture", w, h);
        return nullptr;
    }
    return adopt(std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4), w, h, linear);
}

DeviceTexture* SoftRenderDevice::loadTexture(const std::string& path, int& w, int& h, bool linear) {
    ImageCodec* codec = backends().images;
    if (!codec) {
        log("cannot load image '%s': no image codec is installed", path.c_str());
        return nullptr;
    }
    Image img;
    std::string error;
    if (!codec->loadFile(path, img, error)) {
        log("cannot load image '%s': %s", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!img.valid() || img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) {
        log("cannot load image '%s': the codec gave no whole picture", path.c_str());
        return nullptr;
    }
    DeviceTexture* t = adopt(std::move(img.rgba), img.width, img.height, linear);
    if (t) {
        w = img.width;
        h = img.height;
    }
    return t;
}

bool SoftRenderDevice::updateTexture(DeviceTexture* tex, const uint8_t* rgba) {
    SoftTexture* t = own(tex);
    if (!t || !rgba) {
        return false;
    }
    if (!fill(*t, std::vector<uint8_t>(rgba, rgba + t->bytes.size()))) {
        log("cannot fill a %dx%d texture: pixman refused it", t->w, t->h);
        return false;
    }
    return true;
}

void SoftRenderDevice::setTextureFilter(DeviceTexture* tex, bool linear) {
    SoftTexture* t = own(tex);
    t->linear = linear;
}

void SoftRenderDevice::destroyTexture(DeviceTexture* tex) {
    SoftTexture* t = own(tex);
    size_t i = t->index;
    if (i >= textures_.size() || textures_[i].get() != t) {
        return;
    }
    textureBytes_ -= t->bytes.size();
    pixman_image_unref(t->image);
    std::swap(textures_[i], textures_.back());
    textures_[i]->index = i;
    textures_.pop_back();
}

void SoftRenderDevice::clear(Color4B c) {
    pixman_color_t colour = premultiplied({c.r, c.g, c.b, 255});
    pixman_box32_t all{0, 0, width_, height_};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &colour, 1, &all);
}

// Quads that cover a screen-aligned rectangle go out as copies and fills; two triangles
// over four vertices with one colour and one texture mapping (a turned picture) as one
// masked composite; anything else triangle by triangle, in order.
void SoftRenderDevice::drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx,
                                    int ni, BlendMode blend) {
    SoftTexture* t = own(tex);
    int i = 0;
    while (i + 3 <= ni) {
        const int* tri = idx + i;
        QuadShape q;
        if (i + 6 <= ni && recogniseQuad(v, nv, tri, t ? t->w : 0, t ? t->h : 0, q)) {
            if (t) {
                drawCopy(*t, q, v[tri[0]].color, blend);
            } else {
                drawFill(q.dst, v[tri[0]].color, blend);
            }
            i += 6;
            continue;
        }
        if (!indicesValid(tri, 3, nv)) {
            i += 3;
            continue;
        }
        double m[6];
        bool mapped = !t || texelMapping(v, tri, t->w, t->h, m);
        if (mapped && oneColour(v, tri, 3)) {
            // The next triangle joins this one's mask when it has the same colour and mapping.
            int count = 1;
            if (i + 6 <= ni && indicesValid(tri + 3, 3, nv) && oneColour(v, tri, 6) &&
                (!t || followsMapping(v, tri + 3, t->w, t->h, m))) {
                count = 2;
            }
            drawMasked(t, v, tri, count, blend);
            i += 3 * count;
            continue;
        }
        drawShaded(t, v, tri, blend);
        i += 3;
    }
}

void SoftRenderDevice::composite(int op, pixman_image_t* src, pixman_image_t* mask, int sx, int sy,
                                 int dx, int dy, int w, int h, Color4B tint, bool staged) {
    int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    int x1 = std::min(dx + w, width_), y1 = std::min(dy + h, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // Mask coordinates start at the rectangle's corner; source ones move along.
    int mx = x0 - dx, my = y0 - dy;
    sx += mx;
    sy += my;
    w = x1 - x0;
    h = y1 - y0;
    auto pop = static_cast<pixman_op_t>(op);
    bool coloured = tint.r != 255 || tint.g != 255 || tint.b != 255;
    bool multiply = pop == PIXMAN_OP_MULTIPLY;
    pixman_color_t colour = premultiplied(tint);
    pixman_image_t* solid = tint == kWhite ? nullptr : pixman_image_create_solid_fill(&colour);
    // With component alpha a solid colour multiplies the picture channel by channel.
    if (coloured) {
        pixman_image_set_component_alpha(solid, true);
    }
    if (!staged && !multiply) {
        // One pass: the picture through the tint (opacity alone is a mask; a colour is one
        // when adding) or through the coverage.
        if (!solid || (!mask && (!coloured || pop == PIXMAN_OP_ADD))) {
            pixman_image_composite32(pop, src, solid ? solid : mask, target_, sx, sy, mx, my, x0,
                                     y0, w, h);
            if (solid) {
                pixman_image_unref(solid);
            }
            return;
        }
    }
    // Two passes: the picture, tinted, into scratch (a blend needs the tinted alpha alone;
    // a picture slow to sample is sampled once), then onto the target.
    scratch_.resize(static_cast<size_t>(w) * h);
    pixman_image_t* staging =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratch_.data(), w * 4);
    pixman_image_t* first = solid ? solid : multiply ? mask : nullptr;
    pixman_image_composite32(PIXMAN_OP_SRC, src, first, staging, sx, sy, first == mask ? mx : 0,
                             first == mask ? my : 0, 0, 0, w, h);
    blendStaged(pop, staging, multiply || !solid ? nullptr : mask, mx, my, x0, y0, w, h);
    pixman_image_unref(staging);
    if (solid) {
        pixman_image_unref(solid);
    }
}

// The second pass of a staged draw: the w x h picture in scratch (`staging` over it) onto the
// target at x0, y0, through `mask` (its corner at mx, my).
void SoftRenderDevice::blendStaged(int op, pixman_image_t* staging, pixman_image_t* mask, int mx,
                                   int my, int x0, int y0, int w, int h) {
    if (op == PIXMAN_OP_MULTIPLY) {
        multiplyOnto(x0, y0, w, h);
        return;
    }
    pixman_image_composite32(static_cast<pixman_op_t>(op), staging, mask, target_, 0, 0, mx, my, x0,
                             y0, w, h);
}

// An upright scaled copy, filtered: pixels x0, y0, w x h of the target sampled from the frame
// `s` of t along axes ax, ay by our own scaler, tinted; blended by it straight onto the target
// over or added, through scratch otherwise.
void SoftRenderDevice::drawScaledLinear(SoftTexture& t, const IntRect& s, const ScaleAxis& ax,
                                        const ScaleAxis& ay, int x0, int y0, int w, int h,
                                        Color4B tint, int op) {
    auto channel = [&](uint8_t v) { return static_cast<uint32_t>((v * tint.a + 127) / 255); };
    const uint32_t tints = channel(tint.b) | channel(tint.g) << 8 | channel(tint.r) << 16 |
                           static_cast<uint32_t>(tint.a) << 24;
    const uint32_t* texels = t.words() + static_cast<size_t>(s.y) * t.w + s.x;
    if (op == PIXMAN_OP_OVER || op == PIXMAN_OP_ADD) {
        scaler_.scale(texels, static_cast<size_t>(t.w), ax, ay, w, h, tints,
                      &frame_[static_cast<size_t>(y0) * width_ + x0], static_cast<size_t>(width_),
                      op == PIXMAN_OP_ADD ? BilinearScaler::Blend::Add
                                          : BilinearScaler::Blend::Over);
        return;
    }
    scratch_.resize(static_cast<size_t>(w) * h);
    scaler_.scale(texels, static_cast<size_t>(t.w), ax, ay, w, h, tints, scratch_.data(),
                  static_cast<size_t>(w), BilinearScaler::Blend::Replace);
    pixman_image_t* staging =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, scratch_.data(), w * 4);
    blendStaged(op, staging, nullptr, 0, 0, x0, y0, w, h);
    pixman_image_unref(staging);
}

// The multiply blend of a premultiplied source over an opaque target: each channel of the
// target times (source + 1 - source alpha). pixman's multiply takes a path many times slower.
void SoftRenderDevice::multiplyOnto(int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y) {
        multiplyRow(&scratch_[static_cast<size_t>(y) * w],
                    &frame_[static_cast<size_t>(y0 + y) * width_ + x0], w);
    }
}

void SoftRenderDevice::drawFill(const IntRect& r, Color4B c, BlendMode blend) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, width_), y1 = std::min(r.y + r.h, height_);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    pixman_op_t op = operatorOf(blend);
    if (op == PIXMAN_OP_OVER && c.a == 255) {
        op = PIXMAN_OP_SRC;
    }
    if (blend == BlendMode::None) {
        c.a = 255; // alpha ignored
    }
    pixman_color_t colour = premultiplied(c);
    pixman_box32_t box{x0, y0, x1, y1};
    pixman_image_fill_boxes(op, target_, &colour, 1, &box);
}

// The smallest rectangle of the frame `r` (texels of t) outside which every texel is clear,
// frame-local; worked out once per frame and kept.
const IntRect& visibleTexels(SoftTexture& t, const IntRect& r) {
    const uint64_t key = static_cast<uint64_t>(r.x) << 48 | static_cast<uint64_t>(r.y) << 32 |
                         static_cast<uint64_t>(r.w) << 16 | static_cast<uint64_t>(r.h);
    auto found = t.visible.find(key);
    if (found != t.visible.end()) {
        return found->second;
    }
    int x0 = r.w, x1 = -1, y0 = r.h, y1 = -1;
    for (int y = 0; y < r.h; ++y) {
        const uint32_t* row = t.words() + static_cast<size_t>(r.y + y) * t.w + r.x;
        int first = 0, last = r.w - 1;
        while (first < r.w && (row[first] >> 24) == 0) {
            ++first;
        }
        if (first == r.w) {
            continue;
        }
        while ((row[last] >> 24) == 0) {
            --last;
        }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    IntRect v = x1 < 0 ? IntRect{0, 0, 0, 0} : IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return t.visible.emplace(key, v).first->second;
}

void SoftRenderDevice::drawCopy(SoftTexture& t, const QuadShape& q, Color4B c, BlendMode blend) {
    const IntRect &d = q.dst, &s = q.texels;
    if (d.w <= 0 || d.h <= 0) {
        return;
    }
    int op = operatorOf(blend);
    if (blend == BlendMode::None) {
        c.a = 255; // alpha ignored
    }
    // Texels along screen x and y.
    int alongX = q.transposed ? s.h : s.w, alongY = q.transposed ? s.w : s.h;
    bool unscaled = alongX == d.w && alongY == d.h;
    // Clear texels change nothing but where nothing blends (None writes them): only the part
    // of the rectangle that can show a visible texel is drawn.
    const bool trim = blend != BlendMode::None && !t.opaque;
    const IntRect vis = trim ? visibleTexels(t, s) : IntRect{0, 0, s.w, s.h};
    if (vis.w == 0) {
        return;
    }
    if (unscaled && !q.transposed && !q.flipX && !q.flipY) {
        composite(op, t.image, nullptr, s.x + vis.x, s.y + vis.y, d.x + vis.x, d.y + vis.y, vis.w,
                  vis.h, c);
        return;
    }
    if (unscaled && !q.transposed) {
        // Mirrored: its rows, reversed, into a picture of its own, which pixman then copies
        // as fast as an upright one (through a mirroring transform it takes twice as long).
        // The visible texels' place in the rectangle, mirrored.
        const int left = q.flipX ? s.w - vis.x - vis.w : vis.x;
        const int top = q.flipY ? s.h - vis.y - vis.h : vis.y;
        source_.resize(static_cast<size_t>(vis.w) * vis.h);
        for (int y = 0; y < vis.h; ++y) {
            int texelRow = vis.y + (q.flipY ? vis.h - 1 - y : y);
            const uint32_t* from =
                t.words() + static_cast<size_t>(s.y + texelRow) * t.w + s.x + vis.x;
            uint32_t* to = &source_[static_cast<size_t>(y) * vis.w];
            if (q.flipX) {
                std::reverse_copy(from, from + vis.w, to);
            } else {
                std::copy(from, from + vis.w, to);
            }
        }
        pixman_image_t* mirrored = pixman_image_create_bits(
            t.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, vis.w, vis.h, source_.data(), vis.w * 4);
        composite(op, mirrored, nullptr, 0, 0, d.x + left, d.y + top, vis.w, vis.h, c);
        pixman_image_unref(mirrored);
        return;
    }
    // From a pixel of the rectangle (its corner at 0, 0) to a texel of the frame.
    double kx = static_cast<double>(alongX) / d.w, ky = static_cast<double>(alongY) / d.h;
    double sxx = q.flipX ? -kx : kx, syy = q.flipY ? -ky : ky;
    pixman_transform_t m = q.transposed
                               ? affine(0, syy, q.flipY ? s.w : 0, sxx, 0, q.flipX ? s.h : 0)
                               : affine(sxx, 0, q.flipX ? s.w : 0, 0, syy, q.flipY ? s.h : 0);
    // The pixels whose samples (a texel's reach around them) can meet a visible texel: along
    // each screen axis, the texture coordinate is k * pixel + offset.
    auto reach = [](double k, double offset, int lo, int hi, int pixels, int& from, int& to) {
        double a = (lo - 1 - offset) / k, b = (hi + 1 - offset) / k;
        from = std::clamp(static_cast<int>(std::floor(std::min(a, b))), 0, pixels);
        to = std::clamp(static_cast<int>(std::ceil(std::max(a, b))), 0, pixels);
    };
    const int loX = q.transposed ? vis.y : vis.x, hiX = loX + (q.transposed ? vis.h : vis.w);
    const int loY = q.transposed ? vis.x : vis.y, hiY = loY + (q.transposed ? vis.w : vis.h);
    int i0, i1, j0, j1;
    reach(sxx, q.flipX ? alongX : 0, loX, hiX, d.w, i0, i1);
    reach(syy, q.flipY ? alongY : 0, loY, hiY, d.h, j0, j1);
    const bool filtered = t.linear && !unscaled;
    if (filtered && !q.transposed) {
        // Upright and filtered: our own separable scaler, several times faster than pixman's
        // general bilinear fetch.
        const int a0 = std::max(i0, -d.x), a1 = std::min(i1, width_ - d.x);
        const int b0 = std::max(j0, -d.y), b1 = std::min(j1, height_ - d.y);
        if (a0 < a1 && b0 < b1) {
            drawScaledLinear(t, s, {m.matrix[0][0], m.matrix[0][2], a0, s.w},
                             {m.matrix[1][1], m.matrix[1][2], b0, s.h}, d.x + a0, d.y + b0, a1 - a0,
                             b1 - b0, c, op);
        }
        return;
    }
    // The frame alone, as an image of its own over the same pixels: filtering clamps at its
    // edges instead of reaching into the neighbours of an atlas.
    pixman_image_t* frame =
        pixman_image_create_bits(t.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, s.w, s.h,
                                 t.words() + static_cast<size_t>(s.y) * t.w + s.x, t.w * 4);
    pixman_image_set_repeat(frame, PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(frame, filtered ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_transform(frame, &m);
    // Turned by a quarter or filtered, the picture is sampled once into scratch: pixman
    // blends far faster from there than from its sampler.
    if (i0 < i1 && j0 < j1) {
        composite(op, frame, nullptr, i0, j0, d.x + i0, d.y + j0, i1 - i0, j1 - j0, c,
                  q.transposed || !unscaled);
    }
    pixman_image_unref(frame);
}

// The pixels, within the target, that hold the corners of `count` triangles; false when
// none do.
bool SoftRenderDevice::boundingBox(const Vertex* v, const int* tri, int count, IntRect& out) const {
    float minX = v[tri[0]].x, maxX = minX, minY = v[tri[0]].y, maxY = minY;
    for (int k = 1; k < 3 * count; ++k) {
        minX = std::min(minX, v[tri[k]].x);
        maxX = std::max(maxX, v[tri[k]].x);
        minY = std::min(minY, v[tri[k]].y);
        maxY = std::max(maxY, v[tri[k]].y);
    }
    auto inside = [](float p, int limit) {
        return static_cast<int>(std::clamp(p, 0.0f, static_cast<float>(limit)));
    };
    int x0 = inside(std::floor(minX), width_), y0 = inside(std::floor(minY), height_);
    int x1 = inside(std::ceil(maxX) + 1, width_), y1 = inside(std::ceil(maxY) + 1, height_);
    out = {x0, y0, x1 - x0, y1 - y0};
    return x0 < x1 && y0 < y1;
}

void SoftRenderDevice::drawMasked(SoftTexture* t, const Vertex* v, const int* tri, int count,
                                  BlendMode blend) {
    IntRect box;
    if (!boundingBox(v, tri, count, box)) {
        return;
    }
    const int bx0 = box.x, by0 = box.y, bx1 = box.x + box.w, by1 = box.y + box.h;
    int bw = bx1 - bx0, bh = by1 - by0;
    Color4B c = v[tri[0]].color;
    const pixman_op_t op = operatorOf(blend);
    // Span by span straight onto the target where no pixel is drawn twice (one triangle; two
    // on either side of a shared edge or with boxes apart) or drawing one again changes
    // nothing; else into a box of its own, clear elsewhere, that then goes onto the target in
    // one composite.
    auto apart = [&] {
        IntRect first, second;
        return !boundingBox(v, tri, 1, first) || !boundingBox(v, tri + 3, 1, second) ||
               !overlap(first, second);
    };
    const bool direct = count == 1 || op == PIXMAN_OP_SRC || disjointPair(v, tri) || apart();
    // Calls span(row, x0, x1) for the pixels of the triangles, within the box.
    auto spans = [&](auto&& span) {
        for (int k = 0; k < count; ++k) {
            const float x[3] = {v[tri[3 * k]].x, v[tri[3 * k + 1]].x, v[tri[3 * k + 2]].x};
            const float y[3] = {v[tri[3 * k]].y, v[tri[3 * k + 1]].y, v[tri[3 * k + 2]].y};
            forEachSpan(x, y, width_, height_, [&](int row, int x0, int x1) {
                x0 = std::max(x0, bx0);
                x1 = std::min(x1, bx1);
                if (row >= by0 && row < by1 && x0 < x1) {
                    span(row, x0, x1);
                }
            });
        }
    };
    auto target = [&](int row, int x) { return &frame_[static_cast<size_t>(row) * width_ + x]; };
    const uint32_t ta = c.a, tr = (c.r * ta + 127) / 255, tg = (c.g * ta + 127) / 255,
                   tb = (c.b * ta + 127) / 255;
    const uint32_t tints = tb | tg << 8 | tr << 16 | ta << 24; // the colour, premultiplied
    if (!t && direct) {
        source_.assign(static_cast<size_t>(bw), tints);
        spans([&](int row, int x0, int x1) {
            blendRow(op, source_.data(), target(row, x0), x1 - x0);
        });
        return;
    }
    if (!t) {
        int stride = (bw + 3) & ~3;
        mask_.assign(static_cast<size_t>(stride) * bh, 0);
        spans([&](int row, int x0, int x1) {
            std::memset(&mask_[static_cast<size_t>(row - by0) * stride + (x0 - bx0)], 255,
                        static_cast<size_t>(x1 - x0));
        });
        pixman_image_t* mask = pixman_image_create_bits(
            PIXMAN_a8, bw, bh, reinterpret_cast<uint32_t*>(mask_.data()), stride);
        pixman_color_t colour = premultiplied(c);
        pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
        composite(op, solid, mask, 0, 0, bx0, by0, bw, bh, kWhite);
        pixman_image_unref(solid);
        pixman_image_unref(mask);
        return;
    }
    // The picture's texels at the pixel centres, tinted. pixman's own sampling through a
    // turned transform takes several times longer.
    double m[6];
    texelMapping(v, tri, t->w, t->h, m);
    if (direct) {
        source_.resize(static_cast<size_t>(bw));
    } else {
        source_.assign(static_cast<size_t>(bw) * bh, 0);
    }
    const uint32_t* texels = t->words();
    const bool tinted = !(c == kWhite);
    constexpr double kOne = 65536; // texel positions in 16.16 fixed point
    const auto du = static_cast<int32_t>(std::lround(m[0] * kOne));
    const auto dv = static_cast<int32_t>(std::lround(m[3] * kOne));
    const int lastU = t->w - 1, lastV = t->h - 1, pitch = t->w;
    // A span that moves one texel a pixel along a row of texels (an upright, unscaled
    // picture) reads that row as it lies.
    const bool alongRows = du == 1 << 16 && dv == 0;
    if ((op == PIXMAN_OP_OVER || op == PIXMAN_OP_ADD) && direct && !alongRows) {
        NearestWalk walk;
        walk.texels = texels;
        walk.stride = pitch;
        walk.maxU = lastU;
        walk.maxV = lastV;
        walk.du = du;
        walk.dv = dv;
        blendSampled(op == PIXMAN_OP_ADD, walk, m, v, tri, count, box, tints);
        return;
    }
    spans([&](int row, int x0, int x1) {
        double cx = x0 + 0.5, cy = row + 0.5;
        // Pixel centres map into the texture (its edge pixels to within a texel of it).
        int32_t u = toFixed(m[0] * cx + m[1] * cy + m[2]);
        int32_t w = toFixed(m[3] * cx + m[4] * cy + m[5]);
        const int n = x1 - x0, tu = u >> 16, tv = w >> 16;
        uint32_t* out =
            direct ? source_.data() : &source_[static_cast<size_t>(row - by0) * bw + (x0 - bx0)];
        const uint32_t* sampled = out;
        if (alongRows && tv >= 0 && tv <= lastV && tu >= 0 && tu + n - 1 <= lastU) {
            const uint32_t* from = texels + static_cast<size_t>(tv) * pitch + tu;
            if (direct && !tinted) {
                sampled = from;
            } else {
                std::copy(from, from + n, out);
            }
        } else {
            sampleNearestSpan(texels, pitch, lastU, lastV, u, w, du, dv, n, out);
        }
        if (tinted) {
            scaleRow(out, n, tints);
        }
        if (direct) {
            blendRow(op, sampled, target(row, x0), n);
        }
    });
    if (direct) {
        return;
    }
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, bw, bh, source_.data(), bw * 4);
    composite(op, image, nullptr, 0, 0, bx0, by0, bw, bh, kWhite);
    pixman_image_unref(image);
}

// One triangle, or two that hold no pixel twice, of one colour and one mapping m onto the
// picture, added or blended over: each row's texels at the pixel centres sampled along `walk`,
// tinted and blended onto the target in one pass, the two triangles' parts of a row joined
// into one span.
void SoftRenderDevice::blendSampled(bool add, const NearestWalk& walk, const double m[6],
                                    const Vertex* v, const int* tri, int count, const IntRect& box,
                                    uint32_t tints) {
    // Pixel centres map into the texture (its edge pixels to within a texel of it).
    auto startAt = [&](int x, int row, int32_t& u, int32_t& w) {
        const double cx = x + 0.5, cy = row + 0.5;
        u = toFixed(m[0] * cx + m[1] * cy + m[2]);
        w = toFixed(m[3] * cx + m[4] * cy + m[5]);
    };
    const int bx1 = box.x + box.w, by1 = box.y + box.h;
    auto span = [&](int row, int x0, int split, int x1) {
        x0 = std::max(x0, box.x);
        x1 = std::min(x1, bx1);
        if (row < box.y || row >= by1 || x0 >= x1) {
            return;
        }
        split = std::clamp(split, x0, x1);
        NearestWalk at = walk;
        startAt(x0, row, at.u, at.v);
        if (split < x1) {
            at.restart = split - x0;
            startAt(split, row, at.u2, at.v2);
        }
        uint32_t* to = &frame_[static_cast<size_t>(row) * width_ + x0];
        add ? addNearestSpan(at, x1 - x0, tints, to) : overNearestSpan(at, x1 - x0, tints, to);
    };
    float x[6], y[6];
    for (int k = 0; k < 3 * count; ++k) {
        x[k] = v[tri[k]].x;
        y[k] = v[tri[k]].y;
    }
    if (count == 2) {
        forEachJoinedSpan(x, y, width_, height_, rows_, span);
    } else {
        forEachSpan(x, y, width_, height_, [&](int row, int x0, int x1) { span(row, x0, x1, x1); });
    }
}

// A triangle whose corners differ in colour: colour and texture coordinates interpolated
// at each pixel centre, the texel nearest, blended span by span straight onto the target (one
// triangle holds no pixel twice).
void SoftRenderDevice::drawShaded(SoftTexture* t, const Vertex* v, const int* tri,
                                  BlendMode blend) {
    const Vertex &p0 = v[tri[0]], &p1 = v[tri[1]], &p2 = v[tri[2]];
    double x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
    double det = x1 * y2 - x2 * y1;
    IntRect box;
    if (std::fabs(det) < 1e-9 || !boundingBox(v, tri, 1, box)) {
        return;
    }
    // Each attribute as a plane over the target: its value at a point (from the first corner)
    // at0 + ddx * x + ddy * y, and its step to the next pixel of a row in 16.16 fixed point.
    const double tw = t ? t->w : 0, th = t ? t->h : 0;
    double corners[ShadedSpan::kCount][3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& p = v[tri[i]];
        corners[ShadedSpan::kR][i] = p.color.r;
        corners[ShadedSpan::kG][i] = p.color.g;
        corners[ShadedSpan::kB][i] = p.color.b;
        corners[ShadedSpan::kA][i] = p.color.a;
        corners[ShadedSpan::kU][i] = p.u * tw;
        corners[ShadedSpan::kV][i] = p.v * th;
    }
    ShadePlanes planes;
    ShadedSpan span;
    for (int k = 0; k < ShadedSpan::kCount; ++k) {
        double d1 = corners[k][1] - corners[k][0], d2 = corners[k][2] - corners[k][0];
        planes.at0[k] = corners[k][0];
        planes.ddx[k] = (d1 * y2 - d2 * y1) / det;
        planes.ddy[k] = (x1 * d2 - x2 * d1) / det;
        span.step[k] = static_cast<int32_t>(std::lround(planes.ddx[k] * 65536));
    }
    source_.resize(static_cast<size_t>(box.w));
    const uint32_t* texels = t ? t->words() : nullptr;
    const int lastU = t ? t->w - 1 : 0, lastV = t ? t->h - 1 : 0, pitch = t ? t->w : 0;
    const pixman_op_t op = operatorOf(blend);
    const float x[3] = {p0.x, p1.x, p2.x}, y[3] = {p0.y, p1.y, p2.y};
    forEachSpan(x, y, width_, height_, [&](int row, int x0, int x1) {
        x0 = std::max(x0, box.x);
        x1 = std::min(x1, box.x + box.w);
        if (row < box.y || row >= box.y + box.h || x0 >= x1) {
            return;
        }
        startSpan(planes, x0 + 0.5 - p0.x, row + 0.5 - p0.y, span);
        shadeSpan(span, texels, pitch, lastU, lastV, x1 - x0, source_.data());
        blendRow(op, source_.data(), &frame_[static_cast<size_t>(row) * width_ + x0], x1 - x0);
    });
}

void SoftRenderDevice::present() {
    if (presenter_) {
        presenter_({frame_.data(), width_, height_, width_ * 4});
    }
}

bool SoftRenderDevice::readPixels(Image& out) {
    out.width = width_;
    out.height = height_;
    out.rgba.resize(frame_.size() * 4);
    uint8_t* o = out.rgba.data();
    for (uint32_t p : frame_) {
        o[0] = static_cast<uint8_t>(p >> 16);
        o[1] = static_cast<uint8_t>(p >> 8);
        o[2] = static_cast<uint8_t>(p);
        o[3] = 255; // a frame is opaque
        o += 4;
    }
    return true;
}

} // namespace eng::soft
