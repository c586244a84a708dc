#pragma once

#include "engine/Geometry.h"
#include "engine/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct DeviceTexture;
struct Image;
class RenderDevice;

/// An image on the render device. Made from a PNG/JPEG file or from RGBA8 pixels in memory
/// (labels and animations draw into buffers at run time). Belongs to the director's render
/// device: it must be created after the runner or test fixture has set one up.
///
/// Every texture knows its source, so that it outlives a lost GL context: its file, or, on a
/// device that can lose its context, a copy of its pixels (on other devices the device's copy
/// is the only one). rebuildAll() makes them again on the device that follows.
class Texture2D : public Object {
public:
    /// Sampling when the texture is scaled.
    enum class Filter { Linear, Nearest };

    /// Loads a file (a full path or a name under the search paths); null and a log line on
    /// failure. Prefer TextureCache::addImage, which shares one texture per file.
    static Texture2D* createWithFile(const std::string& path, Filter filter = Filter::Linear);
    /// Copies w*h RGBA8 pixels (straight alpha, rows from the top); null on failure.
    static Texture2D* createWithPixels(const uint8_t* rgba, int w, int h,
                                       Filter filter = Filter::Linear);
    /// Same from an Image.
    static Texture2D* createWithImage(const Image& image, Filter filter = Filter::Linear);
    ~Texture2D() override;

    /// Replaces all pixels (same size); false when the texture is gone or sizes differ.
    bool updatePixels(const uint8_t* rgba);

    /// Width in pixels.
    int getPixelsWide() const { return width_; }
    /// Height in pixels.
    int getPixelsHigh() const { return height_; }
    /// Size in pixels, as floats.
    Size getContentSize() const {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }

    /// Chooses the sampling filter.
    void setFilter(Filter filter);
    Filter getFilter() const { return filter_; }
    /// Linear filtering (smooth scaling).
    void setAntiAliasTexParameters() { setFilter(Filter::Linear); }
    /// Nearest filtering (pixel art).
    void setAliasTexParameters() { setFilter(Filter::Nearest); }

    /// The path it was loaded from ("" for pixel textures).
    const std::string& getPath() const { return path_; }

    /// The device texture, or null when it belongs to a device that is gone (renderer use).
    DeviceTexture* deviceTexture() const;

    /// Makes every live texture of the lost device `lostSerial` again on the current device,
    /// from its kept pixels or its file; one that cannot be made stays undrawn (logged).
    /// Director::restoreRenderDevice calls it; the objects holding the textures keep them.
    static void rebuildAll(unsigned lostSerial);

private:
    Texture2D();
    bool rebuild(RenderDevice* device);
    /// Wraps a texture just made on `device` (the result owns it), autoreleased.
    static Texture2D* adopt(RenderDevice* device, DeviceTexture* tex, int w, int h, Filter filter);

    DeviceTexture* tex_ = nullptr;
    unsigned deviceSerial_ = 0;
    int width_ = 0;
    int height_ = 0;
    Filter filter_ = Filter::Linear;
    std::string path_;
    std::vector<uint8_t> kept_; // the pixels, on a device that can lose its context
    // Every live texture, in a list through them (rebuildAll walks it).
    Texture2D* prevLive_ = nullptr;
    Texture2D* nextLive_ = nullptr;
};

} // namespace eng
