/*
 * Turns the engine's textured triangles into SDL renderer calls. Textures are converted to ARGB,
 * uploaded and listed by the device; callers hold them only as opaque handles, which are cast back
 * on each call. On an accelerated renderer every draw goes to SDL as triangles, while on a
 * software one the index list is searched for upright rectangles, which become fills or copies,
 * with the runs between them still sent as triangles in their original order. Mirrored or turned
 * rectangles copy from variants of the texture, built on demand from pixels kept in memory, so
 * replacing a texture's pixels must also discard its variants.
 */
#include "engine/backend/sdl/SdlRenderDevice.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlImage.h"
#include "engine/backend/soft/QuadShape.h"

#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng::sdl {

/// A texture of the SDL device (handed out as a DeviceTexture). On software renderers the pixels
/// stay here too, to make the mirrored and transposed copies from.
struct SdlTexture {
    /// Bits of an orientation: the picture is transposed first, then mirrored.
    static constexpr int kFlipX = 1, kFlipY = 2, kTranspose = 4;

    // Remembers the blend mode and colour last set on this SDL texture, so that setBlend and
    // setMod can skip calls that change nothing. The defaults must equal the state of a texture
    // fresh from makeSdlTexture: blending on, and SDL's initial white modulation.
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
    // Stays empty on an accelerated renderer, which oriented() takes as the sign that it can build
    // no copies.
    std::vector<Uint32> argb; // software renderers only
};

namespace {
// Valid only for handles that came from handle() below. Null passes through as null, which the
// draw methods read as "no texture".
SdlTexture* own(DeviceTexture* t) {
    return reinterpret_cast<SdlTexture*>(t);
}
DeviceTexture* handle(SdlTexture* t) {
    return reinterpret_cast<DeviceTexture*>(t);
}
} // namespace

// drawTriangles hands whole Vertex arrays to SDL through a cast, without converting them, so the
// size and the offset of each field must agree.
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

// Changes to a texture's blend mode after its making must go through here: a direct SDL call would
// leave the remembered mode stale, and a later needed change could be skipped.
void setBlend(SdlTexture::Slot& s, SDL_BlendMode mode) {
    if (s.blend != mode) {
        SDL_SetTextureBlendMode(s.tex, mode);
        s.blend = mode;
    }
}

void setMod(SdlTexture::Slot& s, Color4B c) {
    if (!sameColor(s.mod, c)) {
        SDL_SetTextureColorMod(s.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(s.tex, c.a);
        s.mod = c;
    }
}

// Expects tightly packed rows, w * 4 bytes each. Gives null when either the creation or the upload
// fails, freeing the half-made texture, and leaves the logging to the caller.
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

// In ARGB8888 the alpha is the top byte of each 32-bit value. One translucent texel is enough to
// make the answer false.
bool everyTexelOpaque(const std::vector<Uint32>& argb) {
    return std::all_of(argb.begin(), argb.end(), [](Uint32 p) { return (p >> 24) == 0xFF; });
}

// How a screen-aligned quad maps onto its texture, found from its corners.
struct QuadMapping {
    SDL_Rect dst;    // pixels
    SDL_Rect src;    // texels of the oriented copy
    int orientation; // DeviceTexture bits
};

// Whether the two triangles idx[0..6) cover one axis-aligned rectangle of one colour with an
// affine, axis-aligned texture mapping; fills the mapping (in the oriented copy) when they do.
bool mapQuad(const Vertex* v, int nv, const int* idx, int texW, int texH, QuadMapping& out) {
    soft::QuadShape q;
    if (!soft::recogniseQuad(v, nv, idx, texW, texH, q)) {
        return false;
    }
    out.dst = {q.dst.x, q.dst.y, q.dst.w, q.dst.h};
    out.orientation = (q.transposed ? SdlTexture::kTranspose : 0) |
                      (q.flipX ? SdlTexture::kFlipX : 0) | (q.flipY ? SdlTexture::kFlipY : 0);
    // No texture: src keeps the caller's value, since a plain fill never reads it.
    if (texW == 0) {
        return true;
    }
    // The rectangle in the oriented copy: transposed, then mirrored within the copy.
    const soft::IntRect& t = q.texels;
    // Example: texels x 8, y 4, 16 wide, 10 high of a 64x32 texture, transposed, become x 4, y 8,
    // 10 wide, 16 high in a copy of 32x64. With flipX as well, x becomes 32 - 4 - 10 = 18. The
    // order must match the one oriented() uses to build the copy.
    SDL_Rect r = q.transposed ? SDL_Rect{t.y, t.x, t.h, t.w} : SDL_Rect{t.x, t.y, t.w, t.h};
    int ow = q.transposed ? texH : texW, oh = q.transposed ? texW : texH;
    if (q.flipX) {
        r.x = ow - r.x - r.w;
    }
    if (q.flipY) {
        r.y = oh - r.y - r.h;
    }
    out.src = r;
    return true;
}

} // namespace

// The surface is freed here only if the renderer cannot be made; after that the device owns both.
std::unique_ptr<RenderDevice> createOffscreenDevice(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("cannot make a %dx%d offscreen surface: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("cannot make the software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(renderer, surface);
}

// info starts zeroed, so a failed query leaves the device treated as accelerated with the default
// size limit. A stated limit of 0 also keeps the default.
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
    // The renderer goes before the surface, because it draws into that surface.
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

// Takes ownership of tex and records its place in textures_, which destroyTexture relies on. The
// opacity test has to come before the pixels are moved away, and it runs on accelerated renderers
// too, where the pixels are then dropped.
DeviceTexture* SdlRenderDevice::adopt(SDL_Texture* tex, int w, int h, bool linear,
                                      std::vector<Uint32> argb) {
    auto t = std::make_unique<SdlTexture>();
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
    return handle(textures_.back().get());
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

// The new pixels must have the size the texture was made with. On failure the function returns
// before touching the opacity flag, the kept pixels or the oriented copies.
bool SdlRenderDevice::updateTexture(DeviceTexture* tex, const uint8_t* rgba) {
    SdlTexture* t = own(tex);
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
            // Clears the remembered blend and colour along with the pointer, as the next copy
            // starts from SDL's defaults again.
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
    // Set before the SDL texture is made, so the caller's w and h are written even if that last
    // step fails.
    w = surface->w;
    h = surface->h;
    std::vector<Uint32> argb(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // A surface's pitch may exceed w * 4 bytes, so rows are copied one by one into the packed
        // array.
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

void SdlRenderDevice::setTextureFilter(DeviceTexture* tex, bool linear) {
    SdlTexture* t = own(tex);
    // Kept so that copies oriented() makes later get the same filter as those changed here.
    t->linear = linear;
    for (SdlTexture::Slot& s : t->slots) {
        if (s.tex) {
            SDL_SetTextureScaleMode(s.tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
}

void SdlRenderDevice::destroyTexture(DeviceTexture* tex) {
    SdlTexture* t = own(tex);
    for (SdlTexture::Slot& s : t->slots) {
        if (s.tex) {
            SDL_DestroyTexture(s.tex);
        }
    }
    size_t i = t->index;
    if (i >= textures_.size() || textures_[i].get() != t) {
        return;
    }
    // The last texture takes the freed place, so removal needs no shifting: of five textures,
    // destroying number 1 moves number 4 there and sets its index to 1. The pop then frees t, so
    // nothing may use it afterwards.
    std::swap(textures_[i], textures_.back());
    textures_[i]->index = i;
    textures_.pop_back();
}

// Gives the texture for one orientation, building and keeping it on first use. Orientation 0 is
// the original and is returned at once. A null result makes drawSoftware leave that quad out; the
// slot stays empty, so the next use tries again.
SDL_Texture* SdlRenderDevice::oriented(SdlTexture* t, int orientation) {
    SdlTexture::Slot& slot = t->slots[orientation];
    if (slot.tex || t->argb.empty()) {
        return slot.tex;
    }
    bool transposed = orientation & SdlTexture::kTranspose;
    int ow = transposed ? t->h : t->w, oh = transposed ? t->w : t->h;
    std::vector<Uint32> px(static_cast<size_t>(ow) * oh);
    for (int y = 0; y < oh; ++y) {
        // Works back from the copy to the source: the mirroring came last, so it is undone first,
        // then the transposition. For a 3x2 texture transposed and flipped in x, the copy is 2x3,
        // and its pixel (0, 1) gives x1 = 1, y1 = 1 and reads index 1 * 3 + 1 = 4.
        int y1 = orientation & SdlTexture::kFlipY ? oh - 1 - y : y;
        for (int x = 0; x < ow; ++x) {
            int x1 = orientation & SdlTexture::kFlipX ? ow - 1 - x : x;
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

void SdlRenderDevice::drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx,
                                   int ni, BlendMode blend) {
    SdlTexture* t = own(tex);
    if (software_) {
        drawSoftware(t, v, nv, idx, ni, blend);
    } else {
        drawTriangles(t, v, nv, idx, ni, blend);
    }
}

void SdlRenderDevice::drawTriangles(SdlTexture* t, const Vertex* v, int nv, const int* idx, int ni,
                                    BlendMode blend) {
    // drawSoftware calls this with an empty run whenever nothing is waiting between two quads.
    if (ni <= 0) {
        return;
    }
    SDL_BlendMode mode = sdlBlend(blend);
    SDL_Texture* tex = nullptr;
    if (t) {
        // Always the unturned texture: the vertices' own coordinates already carry any mirroring
        // or turning.
        SdlTexture::Slot& s = t->slots[0];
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
void SdlRenderDevice::drawSoftware(SdlTexture* t, const Vertex* v, int nv, const int* idx, int ni,
                                   BlendMode blend) {
    // Indices [pending, i) are triangles passed over but not yet drawn. With 9 indices, a lone
    // triangle and then a quad, the test at 0 fails and i moves to 3; the quad at 3 first sends
    // indices 0 to 2 as triangles, then itself, and pending becomes 9. One or two indices left
    // over at the end are ignored.
    int pending = 0; // first index not yet drawn
    int i = 0;
    while (i + 3 <= ni) {
        QuadMapping m{};
        if (i + 6 <= ni && mapQuad(v, nv, idx + i, t ? t->w : 0, t ? t->h : 0, m)) {
            // Earlier triangles must reach SDL before this quad, or overlapping pictures would
            // change their stacking.
            drawTriangles(t, v, nv, idx + pending, i - pending, blend);
            const Color4B c = v[idx[i]].color;
            // A quad that covers no whole pixel draws nothing, but its six indices still count as
            // handled.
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
                    // The call above has filled this slot; going through the slot rather than the
                    // returned pointer keeps the remembered blend and colour in step.
                    SdlTexture::Slot& s = t->slots[m.orientation];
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
        // An offscreen target has no window to show, but SDL queues its draw commands, so they are
        // flushed to make the surface hold the finished frame.
        SDL_RenderFlush(renderer_);
    }
}

int SdlRenderDevice::outputWidth() const {
    // Stays 0 if SDL cannot tell the size.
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
        // Drops the zero-filled buffer, so a failed read leaves an empty image rather than a black
        // one.
        out = Image{};
        return false;
    }
    // The target has no alpha channel worth keeping: a frame is opaque.
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        // RGBA32 puts the bytes in the order R, G, B, A on any byte order of the machine, so alpha
        // is every fourth byte from 3.
        out.rgba[i] = 255;
    }
    return true;
}

} // namespace eng::sdl
