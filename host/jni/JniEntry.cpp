// The native entry points of libbulwark.so that a phone host calls.

#include "app/HostBridge.h"
#include "engine/AudioEngine.h"
#include "host/jni/JniAudio.h"
#include "host/jni/JniHost.h"
#include "host/jni/PhoneGame.h"

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace {
std::unique_ptr<JniHost> phoneHost;
} // namespace

/// Called when the host loads the library: the game's bridge calls go to the host class
/// from now on.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    phoneHost = std::make_unique<JniHost>(vm);
    setHostBridge(phoneHost.get());
    PhoneGame::setAudio([vm] { return std::make_unique<JniAudio>(vm); });
    return JNI_VERSION_1_6;
}

/// Called when the host's class loader goes away; the bridge and the audio must not outlive
/// the VM.
extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    PhoneGame::setAudio(nullptr);
    if (eng::AudioEngine::getInstance()->kind() == eng::AudioBackendKind::Host) {
        eng::AudioEngine::destroyInstance();
    }
    if (hostBridge() == phoneHost.get()) {
        setHostBridge(nullptr);
    }
    phoneHost.reset();
}

/// `static native void exitApp()` of the host class: ends the engine's main loop.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_JniTestHelper_exitApp(JNIEnv* /*env*/,
                                                                              jclass /*cls*/) {
    exitApp();
}

// ---- The render thread's entry points: static native methods of dravonix.smsPack.GameRenderer.

namespace {

std::string javaString(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return "";
    }
    const char* utf = env->GetStringUTFChars(text, nullptr);
    if (utf == nullptr) {
        return ""; // OutOfMemoryError pending; the host sees it
    }
    std::string out = utf;
    env->ReleaseStringUTFChars(text, utf);
    return out;
}

/// The fingers of one event from the host's parallel arrays; empty when they do not match.
std::vector<eng::InputRouter::Finger> fingers(JNIEnv* env, jintArray ids, jfloatArray xs,
                                              jfloatArray ys) {
    std::vector<eng::InputRouter::Finger> out;
    if (ids == nullptr || xs == nullptr || ys == nullptr) {
        return out;
    }
    const jsize n = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        return out;
    }
    std::vector<jint> id(static_cast<size_t>(n));
    std::vector<jfloat> x(static_cast<size_t>(n));
    std::vector<jfloat> y(static_cast<size_t>(n));
    env->GetIntArrayRegion(ids, 0, n, id.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        out.push_back({id[i], x[i], y[i]});
    }
    return out;
}

} // namespace

/// `static native void setFolders(String content, String data)`: where the packaged assets
/// are and where the game may write; before the first surface.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_setFolders(JNIEnv* env,
                                                                                jclass /*cls*/,
                                                                                jstring content,
                                                                                jstring data) {
    PhoneGame::setFolders(javaString(env, content), javaString(env, data));
}

/// `static native boolean surfaceCreated(int width, int height)`: the first one starts the game.
extern "C" JNIEXPORT jboolean JNICALL Java_dravonix_smsPack_GameRenderer_surfaceCreated(
    JNIEnv* /*env*/, jclass /*cls*/, jint width, jint height) {
    return PhoneGame::surfaceCreated(width, height) ? JNI_TRUE : JNI_FALSE;
}

/// `static native boolean surfaceChanged(int width, int height)`.
extern "C" JNIEXPORT jboolean JNICALL Java_dravonix_smsPack_GameRenderer_surfaceChanged(
    JNIEnv* /*env*/, jclass /*cls*/, jint width, jint height) {
    return PhoneGame::surfaceChanged(width, height) ? JNI_TRUE : JNI_FALSE;
}

/// `static native boolean drawFrame()`: one frame; false when nothing was drawn.
extern "C" JNIEXPORT jboolean JNICALL Java_dravonix_smsPack_GameRenderer_drawFrame(JNIEnv* /*env*/,
                                                                                   jclass /*cls*/) {
    return PhoneGame::drawFrame() ? JNI_TRUE : JNI_FALSE;
}

/// `static native void touchBegan(int id, float x, float y)`, in surface pixels.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_touchBegan(JNIEnv* /*env*/,
                                                                                jclass /*cls*/,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    PhoneGame::touchBegan(id, x, y);
}

/// `static native void touchesMoved(int[] ids, float[] xs, float[] ys)`: one event's moves.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_touchesMoved(
    JNIEnv* env, jclass /*cls*/, jintArray ids, jfloatArray xs, jfloatArray ys) {
    PhoneGame::touchesMoved(fingers(env, ids, xs, ys));
}

/// `static native void touchEnded(int id, float x, float y)`.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_touchEnded(JNIEnv* /*env*/,
                                                                                jclass /*cls*/,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    PhoneGame::touchEnded(id, x, y);
}

/// `static native void touchesCancelled(int[] ids, float[] xs, float[] ys)`.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_touchesCancelled(
    JNIEnv* env, jclass /*cls*/, jintArray ids, jfloatArray xs, jfloatArray ys) {
    PhoneGame::touchesCancelled(fingers(env, ids, xs, ys));
}

/// `static native void backPressed()`.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_backPressed(JNIEnv* /*env*/,
                                                                                 jclass /*cls*/) {
    PhoneGame::backPressed();
}

/// `static native void pause()`: the app goes to the background.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_pause(JNIEnv* /*env*/,
                                                                           jclass /*cls*/) {
    PhoneGame::pause();
}

/// `static native void resume()`: the app comes back.
extern "C" JNIEXPORT void JNICALL Java_dravonix_smsPack_GameRenderer_resume(JNIEnv* /*env*/,
                                                                            jclass /*cls*/) {
    PhoneGame::resume();
}
