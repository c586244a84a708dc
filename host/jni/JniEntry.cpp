// The native entry points of libbulwark.so that a phone host calls.

#include "app/HostBridge.h"
#include "host/jni/JniHost.h"

#include <jni.h>

#include <memory>

namespace {
std::unique_ptr<JniHost> phoneHost;
} // namespace

/// Called when the host loads the library: the game's bridge calls go to the host class
/// from now on.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    phoneHost = std::make_unique<JniHost>(vm);
    setHostBridge(phoneHost.get());
    return JNI_VERSION_1_6;
}

/// Called when the host's class loader goes away; the bridge must not outlive the VM.
extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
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
