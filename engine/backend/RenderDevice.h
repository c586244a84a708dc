#pragma once

#include "engine/Color.h"
#include "engine/Image.h"

#include <string>

namespace eng {

/// One vertex as the device takes it: position in output pixels (y down) once the renderer
/// has mapped it, per-vertex colour, normalised texture coordinates (0,0 = top left).
/// The layout matches SDL's vertex so a batch goes to SDL without copying.
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

/// A texture owned by a device; opaque to everything above the backend.
struct DeviceTexture;

/// The drawing target behind the renderer: a window or an offscreen surface. Implemented in
/// engine/backend/soft/ (the software device) and engine/backend/sdl/. Textures belong to the
/// device that made them.
class RenderDevice {
public:
    virtual ~RenderDevice();

    /// Makes a texture from RGBA8 pixels (rows from the top); null on failure.
    virtual DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) = 0;
    /// Loads a PNG or JPEG file (a full path) into a texture; null on failure (logged).
    virtual DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) = 0;
    /// Replaces the pixels of a texture of the same size.
    virtual bool updateTexture(DeviceTexture* tex, const uint8_t* rgba) = 0;
    /// Chooses linear or nearest sampling.
    virtual void setTextureFilter(DeviceTexture* tex, bool linear) = 0;
    /// Frees a texture of this device.
    virtual void destroyTexture(DeviceTexture* tex) = 0;

    /// Fills the whole target.
    virtual void clear(Color4B c) = 0;
    /// Draws indexed triangles (tex may be null for plain colour) in one call.
    virtual void drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                              BlendMode blend) = 0;
    /// Shows the frame (a window) or finishes it (offscreen).
    virtual void present() = 0;
    /// Size of the target in pixels.
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    /// The pixels of the target as drawn so far; false on failure.
    virtual bool readPixels(Image& out) = 0;

    /// A number that differs for every device ever made (textures check it to refuse
    /// drawing on a device they do not belong to).
    unsigned serial() const { return serial_; }

protected:
    RenderDevice();

private:
    unsigned serial_;
};

} // namespace eng
