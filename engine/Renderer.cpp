/*
 * Submitted geometry is transformed to target pixels on the CPU and gathered in one vertex array
 * and one index array, which go to the device as a single triangle list. Each draw method first
 * calls begin(), which flushes when the new submission cannot join the batch, and then appends
 * vertices already multiplied by projection and top matrix. Matrix changes therefore never force a
 * flush; texture, blend mode and batch size do. Drawing belongs between beginFrame(), which resets
 * the stack and clears the target, and endFrame(), which flushes, serves a pending capture and
 * presents.
 */
#include "engine/Renderer.h"

#include "engine/Texture2D.h"

#include <cassert>
#include <cmath>

namespace eng {

Renderer::Renderer() {
    // The bottom entry is what keeps stack_.back() valid everywhere; popMatrix() refuses to remove
    // it.
    stack_.push_back(AffineTransform::identity());
    // Room for 1024 quads: 4 vertices and 6 indices each.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() = default;

void Renderer::setDevice(std::unique_ptr<RenderDevice> device) {
    // Geometry still batched is dropped, not flushed: it was meant for the old target, and
    // batchTexture_ must not outlive the change of device.
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    stale_ = true; // a new target shows nothing yet
    device_ = std::move(device);
    updateProjection();
}

void Renderer::setDesignSize(const Size& size) {
    designSize_ = size;
    updateProjection();
}

// With an 800x480 design on a 1600x960 target the factors are 2 and -2 and ty is 960, so design
// (0, 0) lands on pixel (0, 960) and (800, 480) on (1600, 0). Without a device the design size
// stands in for the output. Both design sides must be non-zero, as they are divisors.
AffineTransform Renderer::projectionForTarget() const {
    float w = device_ ? static_cast<float>(device_->outputWidth()) : designSize_.width;
    float h = device_ ? static_cast<float>(device_->outputHeight()) : designSize_.height;
    // Exact fit: separate x and y factors; design y goes up, pixel y goes down.
    return {w / designSize_.width, 0, 0, -h / designSize_.height, 0, h};
}

void Renderer::updateProjection() {
    projection_ = projectionForTarget();
    mvpDirty_ = true;
}

void Renderer::beginFrame(Color4B clearColor) {
    // Pushes left unbalanced by the previous frame are discarded here.
    stack_.assign(1, AffineTransform::identity());
    // Recomputed every frame, so a target resized since the last one is picked up.
    updateProjection();
    drawCalls_ = 0;
    if (device_) {
        device_->clear(clearColor);
    }
}

void Renderer::endFrame() {
    // Must come first: the last batch has to be counted, and drawn before the pixels are read.
    flush();
    lastDrawCalls_ = drawCalls_;
    if (device_ && capture_) {
        device_->readPixels(*capture_);
    }
    // A capture request lasts for one frame, and is dropped even when there is no device to read
    // from.
    capture_ = nullptr;
    requested_ = false;
    stale_ = false;
    if (device_) {
        device_->present();
    }
}

void Renderer::skipFrame() {
    // In a run of skipped frames only the first clears; stale_ then stays true until endFrame().
    if (!stale_ && device_) {
        device_->clear({0, 0, 0, 0});
    }
    stale_ = true;
}

void Renderer::pushMatrix() {
    // The copy equals the old top, so the cached mvp_ stays valid.
    stack_.push_back(stack_.back());
}

void Renderer::popMatrix() {
    assert(stack_.size() > 1 && "popMatrix without pushMatrix");
    if (stack_.size() > 1) {
        stack_.pop_back();
        mvpDirty_ = true;
    }
}

void Renderer::multiplyMatrix(const AffineTransform& m) {
    stack_.back() = stack_.back() * m;
    mvpDirty_ = true;
}

void Renderer::loadMatrix(const AffineTransform& m) {
    stack_.back() = m;
    mvpDirty_ = true;
}

// Computes the product only when the matrix or projection has changed since the last use, so many
// quads under one matrix share one multiplication.
const AffineTransform& Renderer::mvp() {
    if (mvpDirty_) {
        mvp_ = projection_ * stack_.back();
        mvpDirty_ = false;
    }
    return mvp_;
}

// Call this before reading vertices_.size() as an index base, since a flush resets it to 0. A
// batch may reach exactly 65536 vertices: 65532 plus 4 still fits, the next quad flushes. A single
// larger submission is not split; it starts a batch of its own.
void Renderer::begin(DeviceTexture* tex, BlendMode blend, int addVertices) {
    if (!vertices_.empty() &&
        (tex != batchTexture_ || blend != batchBlend_ || vertices_.size() + addVertices > 65536)) {
        flush();
    }
    batchTexture_ = tex;
    batchBlend_ = blend;
}

void Renderer::drawQuad(Texture2D* texture, const Vertex v[4], BlendMode blend) {
    drawQuads(texture, v, 1, blend);
}

void Renderer::drawQuads(Texture2D* texture, const Vertex* v, int count, BlendMode blend) {
    if (!device_ || count <= 0) {
        return;
    }
    DeviceTexture* tex = nullptr;
    if (texture && !(tex = texture->deviceTexture())) {
        return; // a texture of a device that is gone
    }
    begin(tex, blend, 4 * count);
    for (int q = 0; q < count; ++q) {
        addQuad(v + 4 * q);
    }
}

void Renderer::addQuad(const Vertex v[4]) {
    const AffineTransform& m = mvp();
    // Taken before the corners are added, so the indices count from this quad's first vertex.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vertex out = v[i];
        out.x = m.a * v[i].x + m.c * v[i].y + m.tx;
        out.y = m.b * v[i].x + m.d * v[i].y + m.ty;
        vertices_.push_back(out);
    }
    // The software device copies any screen-aligned quad itself, exactly. What it leaves to
    // SDL (several colours on one quad) SDL 2.26 turns into a copy when the two triangles
    // share the diagonal from the top-left to the bottom-right corner (pixels, y down); that
    // copy cannot express a picture turned by 90 degrees (screen x running along texture v)
    // and draws it mirrored, so those quads take the other diagonal.
    const Vertex* o = &vertices_[static_cast<size_t>(base)];
    float dx = std::fabs(o[1].x - o[0].x), dy = std::fabs(o[1].y - o[0].y);
    float du = std::fabs(o[1].u - o[0].u), dv = std::fabs(o[1].v - o[0].v);
    // True when the edge from corner 0 to 1 runs mainly along x on screen but along v in the
    // texture, or the reverse. Plain quads with equal u, v everywhere have du == dv and never
    // count.
    bool transposed = (dx > dy) != (du > dv) && du != dv;
    // True when the diagonal 0-2 falls to the right in pixels. An upright quad has corner 0 at the
    // bottom left and 2 at the top right, so it is false there and the split runs along 1-3, the
    // falling diagonal.
    bool falling02 = (o[0].x < o[2].x) == (o[0].y < o[2].y);
    if (falling02 != transposed) {
        const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    } else {
        const int idx[6] = {base, base + 1, base + 3, base + 1, base + 2, base + 3};
        indices_.insert(indices_.end(), idx, idx + 6);
    }
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int count,
                             const int* indices, int n, BlendMode blend) {
    if (!device_ || count <= 0 || n <= 0) {
        return;
    }
    DeviceTexture* tex = nullptr;
    if (texture && !(tex = texture->deviceTexture())) {
        return;
    }
    begin(tex, blend, count);
    const AffineTransform& m = mvp();
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) {
        Vertex out = vertices[i];
        out.x = m.a * vertices[i].x + m.c * vertices[i].y + m.tx;
        out.y = m.b * vertices[i].x + m.d * vertices[i].y + m.ty;
        vertices_.push_back(out);
    }
    // Trailing indices that make no full triangle are ignored: n = 7 draws two. A triangle with a
    // bad index asserts in debug builds and is skipped otherwise, keeping the rest.
    for (int i = 0; i + 2 < n; i += 3) {
        if (indices[i] < 0 || indices[i] >= count || indices[i + 1] < 0 ||
            indices[i + 1] >= count || indices[i + 2] < 0 || indices[i + 2] >= count) {
            assert(false && "drawTriangles: index out of range");
            continue;
        }
        indices_.push_back(base + indices[i]);
        indices_.push_back(base + indices[i + 1]);
        indices_.push_back(base + indices[i + 2]);
    }
}

void Renderer::drawTriangleStrip(Texture2D* texture, const Vertex* vertices, int count,
                                 BlendMode blend) {
    if (!device_ || count < 3) {
        return;
    }
    DeviceTexture* tex = nullptr;
    if (texture && !(tex = texture->deviceTexture())) {
        return;
    }
    begin(tex, blend, count);
    const AffineTransform& m = mvp();
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < count; ++i) {
        Vertex out = vertices[i];
        out.x = m.a * vertices[i].x + m.c * vertices[i].y + m.tx;
        out.y = m.b * vertices[i].x + m.d * vertices[i].y + m.ty;
        vertices_.push_back(out);
    }
    // Unrolled into separate triangles, so that strips can share a batch without being joined: 5
    // vertices give (0,1,2), (1,2,3) and (2,3,4).
    for (int i = 0; i + 2 < count; ++i) {
        const int idx[3] = {base + i, base + i + 1, base + i + 2};
        indices_.insert(indices_.end(), idx, idx + 3);
    }
}

void Renderer::drawSolidRect(const Rect& rect, Color4B color, BlendMode blend) {
    Vertex v[4];
    v[0].x = rect.getMinX();
    v[0].y = rect.getMinY();
    v[1].x = rect.getMaxX();
    v[1].y = rect.getMinY();
    v[2].x = rect.getMaxX();
    v[2].y = rect.getMaxY();
    v[3].x = rect.getMinX();
    v[3].y = rect.getMaxY();
    for (Vertex& vx : v) {
        vx.color = color;
    }
    drawQuad(nullptr, v, blend);
}

void Renderer::flush() {
    // An empty batch makes no device call and is not counted; without a device the geometry is
    // discarded.
    if (vertices_.empty() || !device_) {
        vertices_.clear();
        indices_.clear();
        return;
    }
    device_->drawGeometry(batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                          indices_.data(), static_cast<int>(indices_.size()), batchBlend_);
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

// Input arrives between frames, possibly right after a resize: map it by the target's size
// now, not by the projection of the last frame drawn.
Vec2 Renderer::targetToDesign(const Vec2& pixel) const {
    return projectionForTarget().inverse().apply(pixel);
}

Vec2 Renderer::designToTarget(const Vec2& design) const {
    return projectionForTarget().apply(design);
}

} // namespace eng
