#include "engine/backend/gles/GlesRenderDevice.h"

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/ImageCodec.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesPrograms.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace eng::gles {

/// A texture of the GLES device: a GL texture name of the device's context. Handed out as an
/// opaque DeviceTexture pointer (eng::DeviceTexture is the other devices' type: two devices
/// of one program cannot both define it).
struct GlesTexture {
    GLuint name = 0;
    int w = 0, h = 0;
    size_t index = 0; // in the device's list
};

namespace {

DeviceTexture* handle(GlesTexture* t) {
    return reinterpret_cast<DeviceTexture*>(t);
}

GlesTexture* own(DeviceTexture* t) {
    return reinterpret_cast<GlesTexture*>(t);
}

const GlesTexture* own(const DeviceTexture* t) {
    return reinterpret_cast<const GlesTexture*>(t);
}

// The texture is named in log lines by its size (and file, when it has one).
std::string describe(int w, int h, const std::string& path) {
    std::string what = std::to_string(w) + "x" + std::to_string(h) + " texture";
    return path.empty() ? what : what + " of '" + path + "'";
}

// Clears the error flags GL keeps (one per kind of error; bounded, as a lost context may keep
// answering GL_CONTEXT_LOST).
void drainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// One check of a GL call that can fail; false (and a log line naming the call and what it
// was for) when it did.
bool checked(const char* call, const std::string& what) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        return true;
    }
    drainErrors();
    log("%s failed (GL error 0x%x) for the %s", call, error, what.c_str());
    return false;
}

void applyFilter(bool linear) {
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// A vertex attribute's place in the bound buffer, as GL takes it.
const void* offsetAt(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

bool hasExtension(const char* name) {
    const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all) {
        return false;
    }
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name)) {
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

// The first pixel centre at or right of x: the pixel span a quad edge at x starts (or ends)
// on, by the same rule as triangles.
float pixelEdge(float x) {
    return std::ceil(x - 0.5f);
}

// Whether six indices are one of the renderer's two quad patterns over vertices b … b+3.
bool isQuad(const int* i, int nv) {
    int b = i[0];
    return b >= 0 && b + 3 < nv && i[1] == b + 1 &&
           ((i[2] == b + 2 && i[3] == b && i[4] == b + 2 && i[5] == b + 3) ||
            (i[2] == b + 3 && i[3] == b + 1 && i[4] == b + 2 && i[5] == b + 3));
}

// The texture coordinates of a quad's corners q[0..4) (in order around it) moved to the
// nearest texel edges of a texW x texH texture, when the texture runs along the quad's sides
// (each side keeps u or v), the edges lie within the texture and still span a texel each way;
// q is left as it is otherwise.
void snapTexels(Vertex* q, int texW, int texH) {
    const float w = static_cast<float>(texW), h = static_cast<float>(texH);
    float tu[4], tv[4];
    for (int c = 0; c < 4; ++c) {
        tu[c] = q[c].u * w;
        tv[c] = q[c].v * h;
    }
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-2f; };
    bool along =
        same(tv[0], tv[1]) && same(tu[1], tu[2]) && same(tv[2], tv[3]) && same(tu[3], tu[0]);
    bool across =
        same(tu[0], tu[1]) && same(tv[1], tv[2]) && same(tu[2], tu[3]) && same(tv[3], tv[0]);
    if (!along && !across) {
        return;
    }
    for (int c = 0; c < 4; ++c) {
        tu[c] = std::round(tu[c]);
        tv[c] = std::round(tv[c]);
        if (tu[c] < 0 || tu[c] > w || tv[c] < 0 || tv[c] > h) {
            return;
        }
    }
    if (*std::min_element(tu, tu + 4) == *std::max_element(tu, tu + 4) ||
        *std::min_element(tv, tv + 4) == *std::max_element(tv, tv + 4)) {
        return;
    }
    for (int c = 0; c < 4; ++c) {
        q[c].u = tu[c] / w;
        q[c].v = tv[c] / h;
    }
}

// Screen-aligned quads get their edges on pixel edges and their texture coordinates on texel
// edges (of a texW x texH texture; 0 x 0 for none), as the software device draws them: a
// picture at scale 1 then shows each texel once, sharp, wherever it sits (at a half-pixel
// offset, sampling would otherwise fall between texels), and one that ends inside a pixel
// shows its whole texels unstretched.
void snapAlignedQuads(Vertex* v, int nv, const int* idx, int ni, int texW, int texH) {
    for (int k = 0; k + 6 <= ni; k += 6) {
        if (!isQuad(idx + k, nv)) {
            continue;
        }
        Vertex* q = v + idx[k];
        // Turned by a right angle, a corner lands a rounding error away from its neighbour's
        // line.
        auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
        bool upright = same(q[0].x, q[3].x) && same(q[1].x, q[2].x) && same(q[0].y, q[1].y) &&
                       same(q[2].y, q[3].y);
        bool turned = same(q[0].x, q[1].x) && same(q[2].x, q[3].x) && same(q[0].y, q[3].y) &&
                      same(q[1].y, q[2].y);
        if (upright || turned) {
            for (int c = 0; c < 4; ++c) {
                q[c].x = pixelEdge(q[c].x);
                q[c].y = pixelEdge(q[c].y);
            }
            if (texW > 0) {
                snapTexels(q, texW, texH);
            }
        }
    }
}

// The straight-alpha pixels rgba[0..n) premultiplied into `out`, rounded as the software
// device rounds them; null when every pixel is opaque (nothing to change: use rgba itself).
const uint8_t* premultiplied(const uint8_t* rgba, size_t n, std::vector<uint8_t>& out) {
    size_t first = 0;
    while (first < n && rgba[first * 4 + 3] == 255) {
        ++first;
    }
    if (first == n) {
        return nullptr;
    }
    out.assign(rgba, rgba + n * 4);
    for (size_t i = first * 4; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        for (size_t c = i; c < i + 3; ++c) {
            out[c] = static_cast<uint8_t>((out[c] * a + 127) / 255);
        }
    }
    return out.data();
}

} // namespace

std::unique_ptr<GlesRenderDevice> GlesRenderDevice::create(int width, int height) {
    // Without a current context every GL call is a no-op and glGetString answers null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        log("cannot make the GLES render device: no GL context is current on this thread");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        log("cannot make the GLES render device: empty surface %dx%d", width, height);
        return nullptr;
    }
    drainErrors(); // what the host left behind is not ours
    std::unique_ptr<GlesPrograms> programs = GlesPrograms::create();
    if (!programs) {
        return nullptr; // logged with the shader's name
    }
    std::unique_ptr<GlesRenderDevice> device(
        new GlesRenderDevice(width, height, std::move(programs)));
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    device->vertexBuffer_ = buffers[0];
    device->indexBuffer_ = buffers[1];
    if (!buffers[0] || !buffers[1]) {
        log("glGenBuffers failed (0x%x) for the GLES device's vertex buffers", glGetError());
        return nullptr;
    }
    device->uintIndices_ = hasExtension("GL_OES_element_index_uint");
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    device->maxTextureSize_ = maxSide > 0 ? maxSide : 64; // ES 2 promises at least 64
    device->resetState();
    return device;
}

std::unique_ptr<GlesRenderDevice> GlesRenderDevice::createOffscreen(int width, int height) {
    std::unique_ptr<EglContext> context = EglContext::create(width, height);
    std::unique_ptr<GlesRenderDevice> device = context ? create(width, height) : nullptr;
    if (device) {
        device->ownContext_ = std::move(context);
    }
    return device;
}

GlesRenderDevice::GlesRenderDevice(int width, int height, std::unique_ptr<GlesPrograms> programs)
    : width_(width), height_(height), programs_(std::move(programs)) {}

GlesRenderDevice::~GlesRenderDevice() {
    if (abandoned_) {
        return; // the names belong to nobody now, or to another context
    }
    for (const auto& t : textures_) {
        glDeleteTextures(1, &t->name);
    }
    GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
    glDeleteBuffers(2, buffers);
}

void GlesRenderDevice::abandonContext() {
    abandoned_ = true;
    programs_->forget();
}

unsigned GlesRenderDevice::glName(const DeviceTexture* tex) {
    return tex ? own(tex)->name : 0;
}

void GlesRenderDevice::setOutputSize(int width, int height) {
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
        glViewport(0, 0, width_, height_);
    }
}

// Everything the device relies on, set again: the host may have drawn with the context.
void GlesRenderDevice::resetState() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glVertexAttribPointer(GlesPrograms::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          offsetAt(offsetof(Vertex, x)));
    glVertexAttribPointer(GlesPrograms::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          offsetAt(offsetof(Vertex, color)));
    glVertexAttribPointer(GlesPrograms::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          offsetAt(offsetof(Vertex, u)));
    glEnableVertexAttribArray(GlesPrograms::kPosition);
    glEnableVertexAttribArray(GlesPrograms::kColor);
    program_ = -1;
    boundTexture_ = 0;
    blend_ = -1;
}

// Textures keep premultiplied colours: filtering then weighs each texel's colour by its
// alpha, and a clear texel's colour (black, mostly) cannot bleed into its neighbours.
const uint8_t* GlesRenderDevice::texels(const uint8_t* rgba, int w, int h) {
    const uint8_t* p = premultiplied(rgba, static_cast<size_t>(w) * h, premultiplied_);
    return p ? p : rgba;
}

DeviceTexture* GlesRenderDevice::createTexture(const uint8_t* rgba, int w, int h, bool linear) {
    return makeTexture(rgba, w, h, linear, "");
}

// A texture of pixels; `path` is the file they came from ("" for none), for the log.
DeviceTexture* GlesRenderDevice::makeTexture(const uint8_t* rgba, int w, int h, bool linear,
                                             const std::string& path) {
    std::string what = describe(w, h, path);
    if (!rgba || w <= 0 || h <= 0) {
        log("cannot make a %s: no pixels", what.c_str());
        return nullptr;
    }
    if (w > maxTextureSize_ || h > maxTextureSize_) {
        log("cannot make a %s: the context's largest is %d", what.c_str(), maxTextureSize_);
        return nullptr;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        checked("glGenTextures", what);
        return nullptr;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
    // Any size (GL ES 2 samples non-power-of-two textures when clamped and without mipmaps).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyFilter(linear);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels(rgba, w, h));
    if (!checked("glTexImage2D", what)) {
        glDeleteTextures(1, &name);
        boundTexture_ = 0;
        return nullptr;
    }
    auto t = std::make_unique<GlesTexture>();
    t->name = name;
    t->w = w;
    t->h = h;
    t->index = textures_.size();
    textures_.push_back(std::move(t));
    return handle(textures_.back().get());
}

DeviceTexture* GlesRenderDevice::loadTexture(const std::string& path, int& w, int& h, bool linear) {
    ImageCodec* codec = backends().images;
    Image image;
    std::string error = "no image codec is installed";
    if (!codec || !codec->loadFile(path, image, error)) {
        log("cannot load image '%s': %s", path.c_str(), error.c_str());
        return nullptr;
    }
    DeviceTexture* t = makeTexture(image.rgba.data(), image.width, image.height, linear, path);
    if (!t) {
        return nullptr; // logged, with the file's name
    }
    w = image.width;
    h = image.height;
    return t;
}

bool GlesRenderDevice::updateTexture(DeviceTexture* tex, const uint8_t* rgba) {
    GlesTexture* t = own(tex);
    glBindTexture(GL_TEXTURE_2D, t->name);
    boundTexture_ = t->name;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->w, t->h, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels(rgba, t->w, t->h));
    return checked("glTexSubImage2D", describe(t->w, t->h, ""));
}

void GlesRenderDevice::setTextureFilter(DeviceTexture* tex, bool linear) {
    GlesTexture* t = own(tex);
    glBindTexture(GL_TEXTURE_2D, t->name);
    boundTexture_ = t->name;
    applyFilter(linear);
}

void GlesRenderDevice::destroyTexture(DeviceTexture* tex) {
    GlesTexture* t = own(tex);
    size_t i = t->index;
    if (i >= textures_.size() || textures_[i].get() != t) {
        return;
    }
    if (boundTexture_ == t->name) {
        boundTexture_ = 0;
    }
    if (!abandoned_) {
        glDeleteTextures(1, &t->name);
    }
    std::swap(textures_[i], textures_.back());
    textures_[i]->index = i;
    textures_.pop_back();
}

void GlesRenderDevice::clear(Color4B c) {
    resetState();
    constexpr float k = 1.0f / 255.0f;
    glClearColor(c.r * k, c.g * k, c.b * k, c.a * k);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Premultiplied colours (the shaders premultiply the vertex colour), combined as the software
// device combines them.
void GlesRenderDevice::useBlend(BlendMode blend) {
    if (blend_ == static_cast<int>(blend)) {
        return;
    }
    blend_ = static_cast<int>(blend);
    if (blend == BlendMode::None) {
        glDisable(GL_BLEND); // dst = src, premultiplied (the vertex alpha set to 1)
        return;
    }
    glEnable(GL_BLEND);
    switch (blend) {
    case BlendMode::Additive: // dst = src * srcA + dst
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        break;
    case BlendMode::Multiply: // dst = dst * (src * srcA + 1 - srcA): clear texels change nothing
        glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        break;
    default: // dst = src * srcA + dst * (1 - srcA)
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

// The batch goes into the two buffers.
bool GlesRenderDevice::uploadGeometry(const Vertex* v, int nv, const int* idx, int ni,
                                      const GlesTexture* t, BlendMode blend) {
    const void* indices = idx;
    size_t indexBytes = sizeof(int) * static_cast<size_t>(ni);
    if (!uintIndices_) {
        if (nv > 65536) {
            logOnce("gles:uint",
                    "a batch of %d vertices needs GL_OES_element_index_uint, which "
                    "this context lacks: dropped",
                    nv);
            return false;
        }
        shortIndices_.assign(idx, idx + ni);
        indices = shortIndices_.data();
        indexBytes = sizeof(uint16_t) * static_cast<size_t>(ni);
    }
    snapped_.assign(v, v + nv);
    snapAlignedQuads(snapped_.data(), nv, idx, ni, t ? t->w : 0, t ? t->h : 0);
    if (blend == BlendMode::None) {
        for (Vertex& p : snapped_) {
            p.color.a = 255; // alpha ignored
        }
    }
    v = snapped_.data();
    size_t vertexBytes = sizeof(Vertex) * static_cast<size_t>(nv);
    struct {
        GLenum target;
        size_t& capacity;
        size_t bytes;
        const void* data;
        const char* what;
    } uploads[] = {{GL_ARRAY_BUFFER, vertexCapacity_, vertexBytes, v, "vertex buffer"},
                   {GL_ELEMENT_ARRAY_BUFFER, indexCapacity_, indexBytes, indices, "index buffer"}};
    for (auto& u : uploads) {
        // Fresh storage for every batch: overwriting a buffer that a draw still reads would
        // make GL wait for that draw. Only a size never asked before can fail for memory.
        glBufferData(u.target, static_cast<GLsizeiptr>(u.bytes), u.data, GL_STREAM_DRAW);
        if (u.bytes > u.capacity) {
            if (!checked("glBufferData", std::to_string(u.bytes) + " bytes of the " + u.what)) {
                return false;
            }
            u.capacity = u.bytes;
        }
    }
    return true;
}

void GlesRenderDevice::drawGeometry(DeviceTexture* tex, const Vertex* v, int nv, const int* idx,
                                    int ni, BlendMode blend) {
    GlesTexture* t = own(tex);
    if (nv <= 0 || ni <= 0 || !uploadGeometry(v, nv, idx, ni, t, blend)) {
        return;
    }
    int program = t ? GlesPrograms::Textured : GlesPrograms::Colored;
    if (program_ != program) {
        programs_->use(static_cast<GlesPrograms::Kind>(program), width_, height_);
        if (t) {
            glEnableVertexAttribArray(GlesPrograms::kTexCoord);
        } else {
            glDisableVertexAttribArray(GlesPrograms::kTexCoord);
        }
        program_ = program;
    }
    if (t && boundTexture_ != t->name) {
        glBindTexture(GL_TEXTURE_2D, t->name);
        boundTexture_ = t->name;
    }
    useBlend(blend);
    glDrawElements(GL_TRIANGLES, ni, uintIndices_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
}

void GlesRenderDevice::present() {
    // The host swaps; what was drawn is handed to GL now. Drawing errors (none expected) are
    // looked for once a frame rather than after every call.
    glFlush();
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        logOnce("gles:draw", "GL error 0x%x while drawing a frame (glDrawElements)", error);
        drainErrors();
    }
    if (presenter_) {
        presenter_();
    }
}

bool GlesRenderDevice::readPixels(Image& out) {
    out.width = width_;
    out.height = height_;
    size_t row = static_cast<size_t>(width_) * 4;
    out.rgba.assign(row * height_, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (!checked("glReadPixels",
                 "frame of " + std::to_string(width_) + "x" + std::to_string(height_))) {
        out = Image{};
        return false;
    }
    // GL's rows run from the bottom; an Image's from the top.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &out.rgba[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    // A frame is opaque, whatever alpha the framebuffer kept.
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    return true;
}

} // namespace eng::gles
