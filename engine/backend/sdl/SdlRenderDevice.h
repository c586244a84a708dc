#pragma once

#include "engine/backend/RenderDevice.h"

#include <SDL2/SDL.h>

namespace eng::sdl {

/// The SDL render device: one SDL_Renderer, either on a window or on a software surface.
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

    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
};

} // namespace eng::sdl
