#include "engine/backend/sdl/SdlRenderDevice.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlImage.h"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

/// A texture of the SDL device. On software renderers the pixels stay here too, to make the
/// mirrored and transposed copies from.
struct DeviceTexture {
    /// Bits of an orientation: the picture is transposed first, then mirrored.
    static constexpr int kFlipX = 1, kFlipY = 2, kTranspose = 4;

    struct Slot {
        SDL_Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Color4B mod{255, 255, 255, 255};
    };
    Slot slots[8]; // by orientation; [0] is the texture as made, the others on first use
    int w = 0, h = 0;
    bool linear = false;
    size_t index = 0;         // in the device's list
    bool opaque = false;      // every texel has alpha 255: a normal blend is a plain copy
    std::vector<Uint32> argb; // software renderers only
};

} // namespace eng

namespace eng::sdl {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MOD;
    case BlendMode::Normal:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

// The format the software renderer blits fastest onto its ARGB8888 target.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr Color4B kWhite{255, 255, 255, 255};

bool sameColor(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

void setBlend(DeviceTexture::Slot& s, SDL_BlendMode mode) {
    if (s.blend != mode) {
        SDL_SetTextureBlendMode(s.tex, mode);
        s.blend = mode;
    }
}

void setMod(DeviceTexture::Slot& s, Color4B c) {
    if (!sameColor(s.mod, c)) {
        SDL_SetTextureColorMod(s.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(s.tex, c.a);
        s.mod = c;
    }
}

SDL_Texture* makeSdlTexture(SDL_Renderer* r, const Uint32* argb, int w, int h, bool linear) {
    SDL_Texture* tex = SDL_CreateTexture(r, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (SDL_UpdateTexture(tex, nullptr, argb, w * 4) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    return tex;
}

bool everyTexelOpaque(const std::vector<Uint32>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](Uint32 p) { return (p >> 24) == 0xFF; });
}

// The first pixel centre at or right of x: the pixel span a quad edge at x starts (or ends)
// on, by the same rule as triangles.
int pixelEdge(float x) {
    return static_cast<int>(std::ceil(x - 0.5f));
}

// How a screen-aligned quad maps onto its texture, found from its corners.
struct QuadMapping {
    SDL_Rect dst;    // pixels
    SDL_Rect src;    // texels of the texture as made
    int orientation; // DeviceTexture bits
};

// Corner of a quad vertex: bit 0 right, bit 1 bottom; -1 when not on the rectangle's corners.
int cornerOf(const Vertex& v, float x0, float x1, float y0, float y1) {
    constexpr float kEps = 1e-3f;
    int cx = std::fabs(v.x - x0) < kEps ? 0 : std::fabs(v.x - x1) < kEps ? 1 : -1;
    int cy = std::fabs(v.y - y0) < kEps ? 0 : std::fabs(v.y - y1) < kEps ? 2 : -1;
    return cx < 0 || cy < 0 ? -1 : cx | cy;
}

// The four vertices of two triangles idx[0..6) and the two that only one triangle has (the
// ends of the other diagonal); false unless they are two triangles over four vertices that
// share an edge. The renderer's two index patterns are recognised without searching.
bool quadVertices(const int* idx, int nv, int ids[4], int& onlyFirst, int& onlySecond) {
    int b = idx[0];
    if (b >= 0 && b + 3 < nv && idx[1] == b + 1) {
        if (idx[2] == b + 2 && idx[3] == b && idx[4] == b + 2 && idx[5] == b + 3) {
            ids[0] = b, ids[1] = b + 1, ids[2] = b + 2, ids[3] = b + 3;
            onlyFirst = b + 1, onlySecond = b + 3;
            return true;
        }
        if (idx[2] == b + 3 && idx[3] == b + 1 && idx[4] == b + 2 && idx[5] == b + 3) {
            ids[0] = b, ids[1] = b + 1, ids[2] = b + 2, ids[3] = b + 3;
            onlyFirst = b, onlySecond = b + 2;
            return true;
        }
    }
    int n = 0;
    for (int k = 0; k < 6; ++k) {
        int i = idx[k];
        if (i < 0 || i >= nv) {
            return false;
        }
        if (std::find(ids, ids + n, i) == ids + n) {
            if (n == 4) {
                return false;
            }
            ids[n++] = i;
        }
    }
    if (n != 4) {
        return false;
    }
    onlyFirst = onlySecond = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::count(idx + 3, idx + 6, idx[a]) == 0) {
            onlyFirst = idx[a];
        }
        if (std::count(idx, idx + 3, idx[3 + a]) == 0) {
            onlySecond = idx[3 + a];
        }
    }
    return onlyFirst >= 0 && onlySecond >= 0;
}

// Whether the two triangles idx[0..6) cover one axis-aligned rectangle of one colour with an
// affine, axis-aligned texture mapping; fills the mapping when they do.
bool mapQuad(const Vertex* v, int nv, const int* idx, int texW, int texH, QuadMapping& out) {
    int ids[4], onlyFirst = -1, onlySecond = -1;
    if (!quadVertices(idx, nv, ids, onlyFirst, onlySecond)) {
        return false;
    }
    float x0 = v[ids[0]].x, x1 = x0, y0 = v[ids[0]].y, y1 = y0;
    for (int i : ids) {
        x0 = std::min(x0, v[i].x);
        x1 = std::max(x1, v[i].x);
        y0 = std::min(y0, v[i].y);
        y1 = std::max(y1, v[i].y);
    }
    const Vertex* at[4] = {};
    int cornerFirst = -1, cornerSecond = -1;
    for (int i : ids) {
        int c = cornerOf(v[i], x0, x1, y0, y1);
        if (c < 0 || at[c] || !sameColor(v[i].color, v[ids[0]].color)) {
            return false;
        }
        at[c] = &v[i];
        cornerFirst = i == onlyFirst ? c : cornerFirst;
        cornerSecond = i == onlySecond ? c : cornerSecond;
    }
    // The vertices only one triangle has must be opposite corners: then the two cover it all.
    if ((cornerFirst ^ cornerSecond) != 3) {
        return false;
    }
    out.dst = {pixelEdge(x0), pixelEdge(y0), pixelEdge(x1) - pixelEdge(x0),
               pixelEdge(y1) - pixelEdge(y0)};
    if (texW == 0) {
        out.orientation = 0;
        return true;
    }
    // Texel positions of the corners: top left, top right, bottom left, bottom right.
    float tu[4], tv[4];
    for (int c = 0; c < 4; ++c) {
        tu[c] = at[c]->u * static_cast<float>(texW);
        tv[c] = at[c]->v * static_cast<float>(texH);
    }
    constexpr float kTexelEps = 1e-2f;
    auto same = [](float a, float b) { return std::fabs(a - b) < kTexelEps; };
    if (!same(tu[3], tu[1] + tu[2] - tu[0]) || !same(tv[3], tv[1] + tv[2] - tv[0])) {
        return false;
    }
    bool upright = same(tv[1], tv[0]) && same(tu[2], tu[0]);
    bool transposed = same(tu[1], tu[0]) && same(tv[2], tv[0]);
    if (upright == transposed) {
        return false; // turned by another angle, or squashed to nothing
    }
    // Along screen x and screen y: which texture axis, and whether it runs backwards.
    float alongX = upright ? tu[1] - tu[0] : tv[1] - tv[0];
    float alongY = upright ? tv[2] - tv[0] : tu[2] - tu[0];
    int u0 = static_cast<int>(std::lround(std::min({tu[0], tu[1], tu[2]})));
    int u1 = static_cast<int>(std::lround(std::max({tu[0], tu[1], tu[2]})));
    int v0 = static_cast<int>(std::lround(std::min({tv[0], tv[1], tv[2]})));
    int v1 = static_cast<int>(std::lround(std::max({tv[0], tv[1], tv[2]})));
    if (u0 < 0 || v0 < 0 || u1 > texW || v1 > texH || u1 == u0 || v1 == v0) {
        return false; // beyond the texture: left to SDL's rule for that
    }
    out.orientation = (transposed ? DeviceTexture::kTranspose : 0) |
                      (alongX < 0 ? DeviceTexture::kFlipX : 0) |
                      (alongY < 0 ? DeviceTexture::kFlipY : 0);
    // The rectangle in the oriented copy: transposed, then mirrored within the copy.
    SDL_Rect r =
        transposed ? SDL_Rect{v0, u0, v1 - v0, u1 - u0} : SDL_Rect{u0, v0, u1 - u0, v1 - v0};
    int ow = transposed ? texH : texW, oh = transposed ? texW : texH;
    if (out.orientation & DeviceTexture::kFlipX) {
        r.x = ow - r.x - r.w;
    }
    if (out.orientation & DeviceTexture::kFlipY) {
        r.y = oh - r.y - r.h;
    }
    out.src = r;
    return true;
}

} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {
    SDL_RendererInfo info{};
    bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE);
    int side = std::min(info.max_texture_width, info.max_texture_height);
    if (known && side > 0) {
        maxTextureSize_ = side;
    }
}

SdlRenderDevice::~SdlRenderDevice() {
    // Destroying the renderer frees every SDL texture it made.
    textures_.clear();
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

DeviceTexture* SdlRenderDevice::adopt(SDL_Texture* tex, int w, int h, bool linear,
                                      std::vector<Uint32> argb) {
    auto t = std::make_unique<DeviceTexture>();
    t->slots[0].tex = tex;
    t->w = w;
    t->h = h;
    t->linear = linear;
    t->index = textures_.size();
    t->opaque = everyTexelOpaque(argb);
    if (software_) {
        t->argb = std::move(argb);
    }
    textures_.push_back(std::move(t));
    return textures_.back().get();
}

DeviceTexture* SdlRenderDevice::createTexture(const uint8_t* rgba, int w, int h, bool linear) {
    std::vector<Uint32> argb(static_cast<size_t>(w) * h);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, kTextureFormat, argb.data(),
                          w * 4) != 0) {
        log("cannot make a %dx%d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Texture* tex = makeSdlTexture(renderer_, argb.data(), w, h, linear);
    if (!tex) {
        log("cannot make a %dx%d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    return adopt(tex, w, h, linear, std::move(argb));
}

bool SdlRenderDevice::updateTexture(DeviceTexture* t, const uint8_t* rgba) {
    std::vector<Uint32> argb(static_cast<size_t>(t->w) * t->h);
    if (SDL_ConvertPixels(t->w, t->h, SDL_PIXELFORMAT_RGBA32, rgba, t->w * 4, kTextureFormat,
                          argb.data(), t->w * 4) != 0 ||
        SDL_UpdateTexture(t->slots[0].tex, nullptr, argb.data(), t->w * 4) != 0) {
        log("cannot fill a %dx%d texture: %s", t->w, t->h, SDL_GetError());
        return false;
    }
    t->opaque = everyTexelOpaque(argb);
    for (int o = 1; o < 8; ++o) { // made again from the new pixels when next needed
        if (t->slots[o].tex) {
            SDL_DestroyTexture(t->slots[o].tex);
            t->slots[o] = {};
        }
    }
    if (software_) {
        t->argb = std::move(argb);
    }
    return true;
}

DeviceTexture* SdlRenderDevice::loadTexture(const std::string& path, int& w, int& h, bool linear) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log("cannot load image '%s': %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, kTextureFormat, 0);
    SDL_FreeSurface(loaded);
    if (!surface) {
        log("cannot convert image '%s': %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    w = surface->w;
    h = surface->h;
    std::vector<Uint32> argb(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        std::copy_n(reinterpret_cast<const Uint32*>(row), w, &argb[static_cast<size_t>(y) * w]);
    }
    SDL_FreeSurface(surface);
    SDL_Texture* tex = makeSdlTexture(renderer_, argb.data(), w, h, linear);
    if (!tex) {
        log("cannot make a texture of '%s': %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    return adopt(tex, w, h, linear, std::move(argb));
}

void SdlRenderDevice::setTextureFilter(DeviceTexture* t, bool linear) {
    t->linear = linear;
    for (DeviceTexture::Slot& s : t->slots) {
        if (s.tex) {
            SDL_SetTextureScaleMode(s.tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
}

void SdlRenderDevice::destroyTexture(DeviceTexture* t) {
    for (DeviceTexture::Slot& s : t->slots) {
        if (s.tex) {
            SDL_DestroyTexture(s.tex);
        }
    }
    size_t i = t->index;
    if (i >= textures_.size() || textures_[i].get() != t) {
        return;
    }
    std::swap(textures_[i], textures_.back());
    textures_[i]->index = i;
    textures_.pop_back();
}

SDL_Texture* SdlRenderDevice::oriented(DeviceTexture* t, int orientation) {
    DeviceTexture::Slot& slot = t->slots[orientation];
    if (slot.tex || t->argb.empty()) {
        return slot.tex;
    }
    bool transposed = orientation & DeviceTexture::kTranspose;
    int ow = transposed ? t->h : t->w, oh = transposed ? t->w : t->h;
    std::vector<Uint32> px(static_cast<size_t>(ow) * oh);
    for (int y = 0; y < oh; ++y) {
        int y1 = orientation & DeviceTexture::kFlipY ? oh - 1 - y : y;
        for (int x = 0; x < ow; ++x) {
            int x1 = orientation & DeviceTexture::kFlipX ? ow - 1 - x : x;
            size_t from = transposed ? static_cast<size_t>(x1) * t->w + y1
                                     : static_cast<size_t>(y1) * t->w + x1;
            px[static_cast<size_t>(y) * ow + x] = t->argb[from];
        }
    }
    slot.tex = makeSdlTexture(renderer_, px.data(), ow, oh, t->linear);
    if (!slot.tex) {
        log("cannot make a %dx%d texture: %s", ow, oh, SDL_GetError());
    }
    return slot.tex;
}

void SdlRenderDevice::clear(Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawGeometry(DeviceTexture* t, const Vertex* v, int nv, const int* idx,
                                   int ni, BlendMode blend) {
    if (software_) {
        drawSoftware(t, v, nv, idx, ni, blend);
    } else {
        drawTriangles(t, v, nv, idx, ni, blend);
    }
}

void SdlRenderDevice::drawTriangles(DeviceTexture* t, const Vertex* v, int nv, const int* idx,
                                    int ni, BlendMode blend) {
    if (ni <= 0) {
        return;
    }
    SDL_BlendMode mode = sdlBlend(blend);
    SDL_Texture* tex = nullptr;
    if (t) {
        DeviceTexture::Slot& s = t->slots[0];
        tex = s.tex;
        setBlend(s, mode);
        setMod(s, kWhite); // triangles take their colour from the vertices alone
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(v), nv, idx, ni);
}

// Quads the renderer sends as two triangles of four vertices go out as copies and fills;
// runs of anything else stay triangles, in order.
void SdlRenderDevice::drawSoftware(DeviceTexture* t, const Vertex* v, int nv, const int* idx,
                                   int ni, BlendMode blend) {
    int pending = 0; // first index not yet drawn
    int i = 0;
    while (i + 3 <= ni) {
        QuadMapping m{};
        if (i + 6 <= ni && mapQuad(v, nv, idx + i, t ? t->w : 0, t ? t->h : 0, m)) {
            drawTriangles(t, v, nv, idx + pending, i - pending, blend);
            const Color4B c = v[idx[i]].color;
            if (m.dst.w > 0 && m.dst.h > 0) {
                if (!t) {
                    // An opaque fill needs no blending (SDL would blend every pixel).
                    bool opaque =
                        c.a == 255 && (blend == BlendMode::Normal || blend == BlendMode::None);
                    SDL_SetRenderDrawBlendMode(renderer_,
                                               opaque ? SDL_BLENDMODE_NONE : sdlBlend(blend));
                    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRect(renderer_, &m.dst);
                } else if (oriented(t, m.orientation)) {
                    DeviceTexture::Slot& s = t->slots[m.orientation];
                    // Blending an opaque picture at full opacity gives its own pixels: SDL
                    // copies them far faster without blending (full-screen backgrounds).
                    const bool copy = t->opaque && c.a == 255 && blend == BlendMode::Normal;
                    setBlend(s, copy ? SDL_BLENDMODE_NONE : sdlBlend(blend));
                    setMod(s, c);
                    SDL_RenderCopy(renderer_, s.tex, &m.src, &m.dst);
                }
            }
            i += 6;
            pending = i;
        } else {
            i += 3;
        }
    }
    drawTriangles(t, v, nv, idx + pending, i - pending, blend);
}

void SdlRenderDevice::present() {
    if (!surface_) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

int SdlRenderDevice::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderDevice::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

bool SdlRenderDevice::readPixels(Image& out) {
    int w = outputWidth(), h = outputHeight();
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) !=
        0) {
        log("cannot read the frame: %s", SDL_GetError());
        out = Image{};
        return false;
    }
    // The target has no alpha channel worth keeping: a frame is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    return true;
}

} // namespace eng::sdl
