#pragma once
// The host bridge of a phone host: static methods of a Java class, reached over JNI.

#include "app/HostBridge.h"

#include <jni.h>

#include <string>

/// Calls the host's static methods by name and signature. Every call looks its method up
/// again, releases the local references it creates, and leaves no Java exception pending;
/// a class or method that cannot be found makes the call do nothing. The class is found once
/// at construction when it can be (inside JNI_OnLoad that is the host's own class loader,
/// which threads attached later do not see), else at every call.
class JniHost : public HostBridge {
public:
    /// The phone host's class, as a JNI class name.
    static constexpr const char* kHostClass = "dravonix/smsPack/JniTestHelper";

    /// A bridge to `className` in `vm`; the VM must outlive the bridge.
    explicit JniHost(JavaVM* vm, std::string className = kHostClass);
    /// Releases the class reference (when the VM still runs).
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    int isMusicOn() override;
    void showTipDialog(const char* title, const char* text) override;
    void setSMS(int code) override;
    void QuitGame(int code) override;
    void MoreGames() override;

private:
    /// A looked-up static method; owns the local class reference until destroyed.
    struct StaticMethod;

    /// The calling thread's environment, attaching the thread when needed; null on failure.
    JNIEnv* env();

    JavaVM* vm_;
    std::string className_;
    jclass hostClass_ = nullptr; // global reference, or null when not found at construction
};
