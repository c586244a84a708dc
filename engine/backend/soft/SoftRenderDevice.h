#pragma once

#include "engine/backend/RenderDevice.h"
#include "engine/backend/soft/BilinearScaler.h"
#include "engine/backend/soft/NearestSpan.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

union pixman_image;

namespace eng::soft {

struct IntRect;
struct QuadShape;
struct SoftTexture;

/// A finished frame: XRGB8888 pixels (the top byte of each is undefined), rows from the top,
/// `stride` bytes apart. Valid only during the call it is handed to.
struct Frame {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

/// The software render device: draws into a frame in its own memory with pixman (SIMD
/// compositing, affine sampling, bilinear filtering). Needs no display and no SDL; a window
/// shows its frames through the presenter it installs.
///
/// Each texture is one premultiplied copy of its pixels, owned by the device; mirrored,
/// turned and scaled pictures are sampled from it through a transform. Screen-aligned quads
/// of one colour are drawn as copies of whole texels (frames and glyphs at odd offsets come
/// out exact); other triangles are filled by pixel centres, textures sampled at the nearest
/// texel.
class SoftRenderDevice final : public RenderDevice {
public:
    /// A w x h target (at least 1 x 1), black.
    SoftRenderDevice(int w, int h);
    ~SoftRenderDevice() override;

    DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) override;
    /// Decodes through the installed image codec (eng::backends().images).
    DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) override;
    bool updateTexture(DeviceTexture* tex, const uint8_t* rgba) override;
    void setTextureFilter(DeviceTexture* tex, bool linear) override;
    void destroyTexture(DeviceTexture* tex) override;
    void clear(Color4B c) override;
    void drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx, int ni,
                      BlendMode blend) override;
    /// Hands the frame to the presenter, if one is installed.
    void present() override;
    int outputWidth() const override { return width_; }
    int outputHeight() const override { return height_; }
    bool readPixels(Image& out) override;
    /// Memory is the only bound on a texture here; pictures larger than the engine's default
    /// side are refused as everywhere else.
    int maxTextureSize() const override { return kDefaultMaxImageSide; }

    /// Changes the size of the target (at least 1 x 1); what was drawn is lost.
    void resize(int w, int h);
    /// Installs what present() calls with the finished frame (a window shows it); an empty
    /// function removes it.
    void setPresenter(std::function<void(const Frame&)> presenter);
    /// Bytes of texture pixels the device holds now.
    std::size_t textureBytes() const { return textureBytes_; }

private:
    void drawCopy(SoftTexture& t, const QuadShape& q, Color4B c, BlendMode blend);
    void drawFill(const IntRect& r, Color4B c, BlendMode blend);
    void drawMasked(SoftTexture* t, const Vertex* v, const int* tri, int count, BlendMode blend);
    void drawShaded(SoftTexture* t, const Vertex* v, const int* tri, BlendMode blend);
    void blendSampled(bool add, const NearestWalk& walk, const double m[6], const Vertex* v,
                      const int* tri, int count, const IntRect& box, std::uint32_t tints);
    bool boundingBox(const Vertex* v, const int* tri, int count, IntRect& out) const;
    void composite(int op, pixman_image* src, pixman_image* mask, int sx, int sy, int dx, int dy,
                   int w, int h, Color4B tint, bool staged = false);
    void blendStaged(int op, pixman_image* staging, pixman_image* mask, int mx, int my, int x0,
                     int y0, int w, int h);
    void drawScaledLinear(SoftTexture& t, const IntRect& s, const ScaleAxis& ax,
                          const ScaleAxis& ay, int x0, int y0, int w, int h, Color4B tint, int op);
    void multiplyOnto(int x0, int y0, int w, int h);
    DeviceTexture* adopt(std::vector<std::uint8_t> rgba, int w, int h, bool linear);
    bool fill(SoftTexture& t, std::vector<std::uint8_t> rgba);

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> frame_;
    pixman_image* target_ = nullptr;
    std::function<void(const Frame&)> presenter_;
    std::vector<std::unique_ptr<SoftTexture>> textures_; // every live texture of this device
    std::size_t textureBytes_ = 0;
    std::vector<std::uint8_t> mask_;     // coverage of the triangles drawn now
    std::vector<std::uint32_t> scratch_; // a tinted picture on its way to the target
    std::vector<std::uint32_t> source_;  // the texels of the triangles drawn now
    BilinearScaler scaler_;
    // Working rows of two triangles joined span by span (empty between draws).
    std::vector<std::pair<int, int>> rows_;
};

} // namespace eng::soft
