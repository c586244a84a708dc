#pragma once

#include <memory>

namespace eng::gles {

/// An OpenGL ES 2 context of its own, without a window: Mesa's surfaceless EGL platform with a
/// w x h pbuffer as its framebuffer. For tests, benchmarks and headless runs (a phone host and
/// the desktop window bring their own context). Made current on the calling thread by
/// create(); GL calls on that thread then draw into the pbuffer.
class EglContext {
public:
    /// Makes the context and its pbuffer and makes them current on this thread; null and one
    /// log line naming the EGL call that failed.
    static std::unique_ptr<EglContext> create(int width, int height);
    /// Releases the context from this thread if it is current here, and destroys it and its
    /// pbuffer: every GL object made in it is gone (a lost context, as a phone loses it).
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Makes the context current on the calling thread; false and a log line on failure.
    bool makeCurrent();
    /// The size of the pbuffer in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EglContext() = default;

    void* display_ = nullptr; // EGLDisplay, shared by every EglContext of the process
    void* context_ = nullptr; // EGLContext
    void* surface_ = nullptr; // EGLSurface (the pbuffer)
    int width_ = 0;
    int height_ = 0;
};

} // namespace eng::gles
