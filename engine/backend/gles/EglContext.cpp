/*
 * Sets up off-screen OpenGL ES 2 drawing in the order EGL needs: display, config, API binding,
 * context, pbuffer, and last making the pair current. A step that fails logs its reason and ends
 * the creation with null. Handles gained by then already sit in the half-built object, so its
 * destructor frees them on every early return. The display is the one thing objects share, and the
 * destructor leaves it initialised for the others.
 */
#include "engine/backend/gles/EglContext.h"

#include "engine/Log.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace eng::gles {

namespace {

// The display is initialised once and kept for the process: terminating it unloads the
// driver, which keeps a little memory that nothing frees, and contexts come and go in tests.
EGLDisplay openDisplay() {
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        log("eglGetPlatformDisplay(surfaceless) failed (0x%x): no EGL without a window here",
            eglGetError());
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    // Runs for every context made: EGL hands back the same display for the same arguments, and
    // initialising it again has no further effect.
    if (!eglInitialize(display, &major, &minor)) {
        log("eglInitialize of the surfaceless display failed (0x%x)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    return display;
}

} // namespace

std::unique_ptr<EglContext> EglContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("cannot make a %dx%d EGL pbuffer: empty size", width, height);
        return nullptr;
    }
    EGLDisplay display = openDisplay();
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<EglContext> ctx(new EglContext());
    ctx->display_ = display;
    ctx->width_ = width;
    ctx->height_ = height;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_ALPHA_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be tested too. The
    // colour sizes are minimums, not exact values.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        log("eglChooseConfig found no RGBA8 pbuffer config for OpenGL ES 2 (0x%x)", eglGetError());
        return nullptr;
    }
    // eglCreateContext makes a context for the API bound on the calling thread, so this has to
    // come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("eglBindAPI(OpenGL ES) failed (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    ctx->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (ctx->context_ == EGL_NO_CONTEXT) {
        // The destructor tests the handles against null, so a failed one is stored as plain null.
        ctx->context_ = nullptr;
        log("eglCreateContext(OpenGL ES 2) failed (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    ctx->surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (ctx->surface_ == EGL_NO_SURFACE) {
        ctx->surface_ = nullptr;
        log("eglCreatePbufferSurface(%dx%d) failed (0x%x)", width, height, eglGetError());
        return nullptr;
    }
    if (!ctx->makeCurrent()) {
        return nullptr;
    }
    return ctx;
}

EglContext::~EglContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // Released only if it is this one: another context current on the thread stays so. EGL puts
    // off destroying a context while it is current, so the release comes first.
    if (context_ && eglGetCurrentContext() == context_) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface_) {
        eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    }
    if (context_) {
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
}

bool EglContext::makeCurrent() {
    auto surface = static_cast<EGLSurface>(surface_);
    // One pbuffer serves for both drawing and reading, so glReadPixels sees what was drawn. On
    // success this replaces whatever context the thread had.
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), surface, surface,
                        static_cast<EGLContext>(context_))) {
        log("eglMakeCurrent of the %dx%d pbuffer context failed (0x%x)", width_, height_,
            eglGetError());
        return false;
    }
    return true;
}

} // namespace eng::gles
