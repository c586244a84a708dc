#pragma once

#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/ImageHeader.h"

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

/// The drawing target behind the renderer: a window, an offscreen surface or a GL context.
/// Implemented in engine/backend/<name>/. Textures belong to the device that made them.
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
    /// The widest and highest texture the device can make, in pixels; image files that claim
    /// more are refused before they are decoded. A device without a known limit keeps this one.
    virtual int maxTextureSize() const { return kDefaultMaxImageSide; }

    /// True when the device's textures can vanish with a context it does not own (GL on a
    /// phone): the engine then keeps the pixels of textures not made from files, to make them
    /// again on the next device (Director::restoreRenderDevice).
    virtual bool canLoseContext() const { return false; }
    /// The context the device drew into is gone: it forgets its objects without freeing them
    /// (their names may belong to a new context now) and is destroyed next.
    virtual void abandonContext() {}

    /// A number that differs for every device ever made (textures check it to refuse
    /// drawing on a device they do not belong to).
    unsigned serial() const { return serial_; }

protected:
    RenderDevice();

private:
    unsigned serial_;
};

} // namespace eng
