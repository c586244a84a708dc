#pragma once
// The host bridge of a phone host: static methods of a Java class, reached over JNI.

#include "app/HostBridge.h"
#include "host/jni/JniClass.h"

#include <jni.h>

#include <string>

/// Calls the host's static methods by name and signature. Every call looks its method up
/// again, releases the local references it creates, and leaves no Java exception pending;
/// a class or method that cannot be found makes the call do nothing (JniClass).
class JniHost : public HostBridge {
public:
    /// The phone host's class, as a JNI class name.
    static constexpr const char* kHostClass = "dravonix/smsPack/JniTestHelper";

    /// A bridge to `className` in `vm`; the VM must outlive the bridge.
    explicit JniHost(JavaVM* vm, std::string className = kHostClass);
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    int isMusicOn() override;
    void showTipDialog(const char* title, const char* text) override;
    void setSMS(int code) override;
    void QuitGame(int code) override;
    void MoreGames() override;

private:
    JniClass host_;
};
