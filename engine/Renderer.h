#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/backend/RenderDevice.h"

#include <memory>
#include <vector>

namespace eng {

class Texture2D;

/// Draws the frame: keeps a model-view matrix stack in design space (origin bottom left,
/// y up), maps submissions to the device's pixels by an exact-fit projection (separate x and
/// y factors) and batches them: consecutive submissions with the same texture and blend mode
/// reach the device in one call. Owned by the director; nodes draw through it in draw().
///
/// Vertex positions passed in are in the space of the current matrix (the node's own space
/// during draw()); colours are straight alpha; u, v are normalised (0,0 = top left texel).
class Renderer {
public:
    Renderer();
    ~Renderer();

    /// Sets the target (owned by the renderer); null leaves no target (drawing is dropped).
    void setDevice(std::unique_ptr<RenderDevice> device);
    /// The target, or null.
    RenderDevice* device() const { return device_.get(); }
    /// Sets the design size mapped onto the whole target (800x480 by default).
    void setDesignSize(const Size& size);
    const Size& getDesignSize() const { return designSize_; }

    /// Starts a frame: clears the target, resets the stack to identity.
    void beginFrame(Color4B clearColor);
    /// Flushes and presents the frame.
    void endFrame();
    /// Reads the pixels of the next finished frame into out just before it is presented
    /// (window targets do not keep them afterwards); out must outlive that frame. The frame
    /// is drawn even when frames are drawn on request.
    void captureNextFrame(Image* out) { capture_ = out; }

    /// The skip switch. Off (the default), every frame is drawn. On, a frame is drawn only
    /// when someone looks at it: asked for by requestFrame() or captureNextFrame() (the
    /// director also draws a skipped frame when its pixels are read); a headless run that
    /// nobody watches thus skips the rasterising.
    void setDrawOnRequest(bool on) { onRequest_ = on; }
    bool drawsOnRequest() const { return onRequest_; }
    /// Asks that the next frame be drawn.
    void requestFrame() { requested_ = true; }
    /// True when the coming frame is to be drawn.
    bool wantsFrame() const { return !onRequest_ || requested_ || capture_ != nullptr; }
    /// Notes a frame stepped but not drawn: the target no longer shows the scene, and is
    /// cleared to transparent black so that a reader who skips the director (which draws
    /// such a frame first) sees nothing rather than an older frame.
    void skipFrame();
    /// True when the target shows the last frame stepped (false after a skipped one).
    bool frameIsCurrent() const { return !stale_; }

    /// Saves the current matrix.
    void pushMatrix();
    /// Restores the matrix saved last.
    void popMatrix();
    /// current = current * m (m is applied first to the vertices).
    void multiplyMatrix(const AffineTransform& m);
    /// Replaces the current matrix.
    void loadMatrix(const AffineTransform& m);
    /// The current model-view matrix (design space).
    const AffineTransform& currentMatrix() const { return stack_.back(); }

    /// Draws a quad: v[0] bottom left, v[1] bottom right, v[2] top right, v[3] top left.
    /// texture may be null for a plain colour quad.
    void drawQuad(Texture2D* texture, const Vertex v[4], BlendMode blend = BlendMode::Normal);
    /// Draws count quads laid out as drawQuad takes them, four vertices each.
    void drawQuads(Texture2D* texture, const Vertex* v, int count,
                   BlendMode blend = BlendMode::Normal);
    /// Draws indexed triangles (n indices into vertices[0..count)).
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int count, const int* indices,
                       int n, BlendMode blend = BlendMode::Normal);
    /// Draws a triangle strip of count vertices.
    void drawTriangleStrip(Texture2D* texture, const Vertex* vertices, int count,
                           BlendMode blend = BlendMode::Normal);
    /// Fills a rectangle of the current space with one colour.
    void drawSolidRect(const Rect& rect, Color4B color, BlendMode blend = BlendMode::Normal);
    /// Sends what is batched to the device.
    void flush();

    /// Device calls made for the last finished frame (a measure of batching).
    int lastFrameDrawCalls() const { return lastDrawCalls_; }
    /// Device calls so far in this frame.
    int drawCalls() const { return drawCalls_; }

    /// Maps a point of the target (pixels, y down) to design space; the inverse of the
    /// projection used for drawing.
    Vec2 targetToDesign(const Vec2& pixel) const;
    /// Maps a design point to target pixels.
    Vec2 designToTarget(const Vec2& design) const;

private:
    AffineTransform projectionForTarget() const;
    void updateProjection();
    void begin(DeviceTexture* tex, BlendMode blend, int addVertices);
    void addQuad(const Vertex v[4]);
    const AffineTransform& mvp();

    std::unique_ptr<RenderDevice> device_;
    Size designSize_{800, 480};
    AffineTransform projection_;
    std::vector<AffineTransform> stack_;
    AffineTransform mvp_;
    bool mvpDirty_ = true;

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    DeviceTexture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    Image* capture_ = nullptr;
    bool onRequest_ = false;
    bool requested_ = false;
    bool stale_ = false;
    int drawCalls_ = 0;
    int lastDrawCalls_ = 0;
};

} // namespace eng
