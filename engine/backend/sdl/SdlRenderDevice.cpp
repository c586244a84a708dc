#include "engine/backend/sdl/SdlRenderDevice.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/sdl/SdlImage.h"

#include <SDL2/SDL_image.h>
#include <cstddef>

namespace eng::sdl {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
SDL_Texture* sdlTexture(DeviceTexture* t) {
    return reinterpret_cast<SDL_Texture*>(t);
}
DeviceTexture* wrap(SDL_Texture* t) {
    return reinterpret_cast<DeviceTexture*>(t);
}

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
} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface)
    : renderer_(renderer), surface_(surface) {}

SdlRenderDevice::~SdlRenderDevice() {
    // Destroying the renderer frees every texture it made.
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

DeviceTexture* SdlRenderDevice::createTexture(const uint8_t* rgba, int w, int h, bool linear) {
    SDL_Texture* tex = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) {
        log("cannot make a %dx%d texture: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (!updateTexture(wrap(tex), rgba)) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    return wrap(tex);
}

bool SdlRenderDevice::updateTexture(DeviceTexture* t, const uint8_t* rgba) {
    SDL_Texture* tex = sdlTexture(t);
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    std::vector<uint8_t> converted(static_cast<size_t>(w) * h * 4);
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, kTextureFormat,
                          converted.data(), w * 4) != 0 ||
        SDL_UpdateTexture(tex, nullptr, converted.data(), w * 4) != 0) {
        log("cannot fill a %dx%d texture: %s", w, h, SDL_GetError());
        return false;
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
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    w = surface->w;
    h = surface->h;
    SDL_FreeSurface(surface);
    if (!tex) {
        log("cannot make a texture of '%s': %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return wrap(tex);
}

void SdlRenderDevice::setTextureFilter(DeviceTexture* tex, bool linear) {
    SDL_SetTextureScaleMode(sdlTexture(tex), linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlRenderDevice::destroyTexture(DeviceTexture* tex) {
    SDL_DestroyTexture(sdlTexture(tex));
}

void SdlRenderDevice::clear(Color4B c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::drawGeometry(DeviceTexture* t, const Vertex* v, int nv, const int* idx,
                                   int ni, BlendMode blend) {
    SDL_Texture* tex = sdlTexture(t);
    SDL_BlendMode mode = sdlBlend(blend);
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(v), nv, idx, ni);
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
