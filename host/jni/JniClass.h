#pragma once
// A Java class of the phone host whose static methods the library calls.

#include <jni.h>

#include <string>

/// A host class reached by name from any thread. The class is found once at construction
/// when it can be (inside JNI_OnLoad that is the host's own class loader, which threads
/// attached later do not see), else at every call. A class or method that cannot be found
/// makes the call do nothing; the first miss of each method is logged.
class JniClass {
public:
    /// A looked-up static method, for one call; owns the local class reference until
    /// destroyed and leaves no lookup exception pending.
    struct Method {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;
        jmethodID id = nullptr;

        Method(JNIEnv* env, jclass found, const std::string& className, const char* name,
               const char* signature);
        ~Method();
        Method(const Method&) = delete;
        Method& operator=(const Method&) = delete;

        /// Whether the method was found.
        explicit operator bool() const { return id != nullptr; }
        /// Clears what the host method threw: the game has no use for it, and a pending
        /// exception would break the next JNI call. True when something was thrown.
        bool clearThrown() const;

    private:
        bool ownsClass_ = false; // cls is a local reference made here
    };

    /// The class `className` (a JNI class name, e.g. "a/b/C") in `vm`; the VM must outlive it.
    JniClass(JavaVM* vm, std::string className);
    /// Releases the class reference (when the VM still runs).
    ~JniClass();
    JniClass(const JniClass&) = delete;
    JniClass& operator=(const JniClass&) = delete;

    /// The static method `name` with a JNI `signature`, on the calling thread.
    Method method(const char* name, const char* signature);

    /// The JNI class name.
    const std::string& name() const { return className_; }
    /// The calling thread's environment, attaching the thread when needed; null on failure.
    JNIEnv* env();

private:
    JavaVM* vm_;
    std::string className_;
    jclass class_ = nullptr; // global reference, or null when not found at construction
};

/// A Java string of UTF-8 text (null text reads as ""); null when the VM is out of memory
/// (the OutOfMemoryError is pending). The caller deletes the local reference.
jstring newJavaString(JNIEnv* env, const char* text);
