// The natives of the Java test host's EglSurface: an OpenGL ES 2 context without a window,
// current on the calling thread, as a phone's GLSurfaceView gives its render thread.

#include "engine/backend/gles/EglContext.h"

#include <jni.h>

#include <memory>

namespace {
std::unique_ptr<eng::gles::EglContext> context;
} // namespace

/// `static native boolean create(int width, int height)`: a new context of this size, current
/// on this thread (the previous one, if any, is destroyed first).
extern "C" JNIEXPORT jboolean JNICALL Java_dravonix_smsPack_EglSurface_create(JNIEnv* /*env*/,
                                                                              jclass /*cls*/,
                                                                              jint width,
                                                                              jint height) {
    context.reset();
    context = eng::gles::EglContext::create(width, height);
    return context ? JNI_TRUE : JNI_FALSE;
}

/// `static native void destroy()`: the context is gone, as a phone loses it.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_EglSurface_destroy(JNIEnv* /*env*/,
                                                                           jclass /*cls*/) {
    context.reset();
}
