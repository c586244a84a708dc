#pragma once

#include "engine/backend/RenderDevice.h"

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

namespace eng::sdl {

struct SdlTexture;

/// An offscreen target: SDL's software renderer on a w x h surface; null when SDL cannot make
/// one (logged).
std::unique_ptr<RenderDevice> createOffscreenDevice(int w, int h);

/// The SDL render device: SDL's software renderer on a surface of its own. The game no longer
/// draws with it; benchmarks and the screenshot tour's tools keep it to compare the software
/// device with (speed against SDL's blitters, pixels against SDL's).
///
/// On a software renderer every axis-aligned quad of one colour is drawn as a copy or a fill
/// of whole texels and pixels (SDL's own conversion truncates texture coordinates, so frames
/// at some offsets came out one texel off); mirrored and turned pictures are copied from
/// mirrored or transposed copies of the texture, made on first use. Everything else, and
/// everything on an accelerated renderer, goes to SDL_RenderGeometry as it is.
class SdlRenderDevice final : public RenderDevice {
public:
    /// Takes ownership of renderer (and of surface, for an offscreen target; may be null).
    SdlRenderDevice(SDL_Renderer* renderer, SDL_Surface* surface);
    ~SdlRenderDevice() override;

    DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) override;
    DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) override;
    bool updateTexture(DeviceTexture* tex, const uint8_t* rgba) override;
    void setTextureFilter(DeviceTexture* tex, bool linear) override;
    void destroyTexture(DeviceTexture* tex) override;
    void clear(Color4B c) override;
    void drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                      BlendMode blend) override;
    void present() override;
    int outputWidth() const override;
    int outputHeight() const override;
    bool readPixels(Image& out) override;
    /// SDL's stated limit of the renderer; the default when it states none (software).
    int maxTextureSize() const override { return maxTextureSize_; }

    SDL_Renderer* renderer() const { return renderer_; }
    /// True when SDL draws in software (offscreen, or a window without acceleration).
    bool isSoftware() const { return software_; }

private:
    DeviceTexture* adopt(SDL_Texture* tex, int w, int h, bool linear, std::vector<Uint32> argb);
    void drawSoftware(SdlTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                      BlendMode blend);
    void drawTriangles(SdlTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                       BlendMode blend);
    SDL_Texture* oriented(SdlTexture* tex, int orientation);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    bool software_ = false;
    int maxTextureSize_ = kDefaultMaxImageSide;
    std::vector<std::unique_ptr<SdlTexture>> textures_; // every live texture of this device
};

} // namespace eng::sdl
