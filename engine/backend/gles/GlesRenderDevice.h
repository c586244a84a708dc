#pragma once

#include "engine/backend/RenderDevice.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng::gles {

class EglContext;
class GlesPrograms;
struct GlesTexture;

/// The OpenGL ES 2.0 render device. It draws into the framebuffer of the GL context that is
/// current on the calling thread when it is made (a phone host's, an SDL-made one in a
/// window, an EglContext in tests); it makes no context, swaps no buffers (present() only
/// flushes: the host swaps) and must be used on that thread, with that context current.
///
/// Textures, shaders and buffers are GL objects of that context. When the context is lost
/// (a phone's goes with the app to the background) they are gone with it: the director calls
/// abandonContext() and drops this device without touching GL, and the engine rebuilds its
/// textures on a device made for the new context (Director::restoreRenderDevice).
class GlesRenderDevice final : public RenderDevice {
public:
    /// A device for the context current now, drawing at width x height pixels (the surface's
    /// size); null and one log line when no context is current, a shader does not compile or
    /// the context lacks what the device needs.
    static std::unique_ptr<GlesRenderDevice> create(int width, int height);
    /// A device on a width x height EGL pbuffer context of its own (EglContext), made current
    /// on this thread; the context goes with the device (headless runs). Null and a log line.
    static std::unique_ptr<GlesRenderDevice> createOffscreen(int width, int height);
    /// Frees the GL objects it made (unless the context was abandoned).
    ~GlesRenderDevice() override;

    /// The surface's new size in pixels (a phone's surfaceChanged, a window resized).
    void setOutputSize(int width, int height);
    /// Installs what present() calls once the frame is handed to GL (a window swaps its
    /// buffers); empty by default (the host swaps).
    void setPresenter(std::function<void()> presenter) { presenter_ = std::move(presenter); }
    /// The GL name of a texture of this device (benchmarks replaying its geometry in raw GL).
    static unsigned glName(const DeviceTexture* tex);

    DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) override;
    DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) override;
    bool updateTexture(DeviceTexture* tex, const uint8_t* rgba) override;
    void setTextureFilter(DeviceTexture* tex, bool linear) override;
    void destroyTexture(DeviceTexture* tex) override;
    void clear(Color4B c) override;
    void drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                      BlendMode blend) override;
    void present() override;
    int outputWidth() const override { return width_; }
    int outputHeight() const override { return height_; }
    bool readPixels(Image& out) override;
    /// GL_MAX_TEXTURE_SIZE of the context.
    int maxTextureSize() const override { return maxTextureSize_; }
    bool canLoseContext() const override { return true; }
    void abandonContext() override;

private:
    GlesRenderDevice(int width, int height, std::unique_ptr<GlesPrograms> programs);
    DeviceTexture* makeTexture(const uint8_t* rgba, int w, int h, bool linear,
                               const std::string& path);
    void resetState();
    void useBlend(BlendMode blend);
    const uint8_t* texels(const uint8_t* rgba, int w, int h);
    bool uploadGeometry(const Vertex* v, int nv, const int* idx, int ni, const GlesTexture* t,
                        BlendMode blend);

    std::unique_ptr<EglContext> ownContext_; // offscreen only; goes after every GL object
    int width_;
    int height_;
    std::unique_ptr<GlesPrograms> programs_;
    std::function<void()> presenter_;
    std::vector<std::unique_ptr<GlesTexture>> textures_; // every live texture of this device
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    size_t vertexCapacity_ = 0; // the largest batch so far, bytes
    size_t indexCapacity_ = 0;  // the same for indices
    bool uintIndices_ = false;  // GL_OES_element_index_uint
    int maxTextureSize_ = 0;
    std::vector<uint16_t> shortIndices_;
    std::vector<uint8_t> premultiplied_; // the pixels of the texture being uploaded
    std::vector<Vertex> snapped_;        // the batch with its screen-aligned quads snapped
    // State as last set (re-set at every clear: the host may have drawn in between).
    int program_ = -1;
    unsigned boundTexture_ = 0;
    int blend_ = -1;
    bool abandoned_ = false;
};

} // namespace eng::gles
