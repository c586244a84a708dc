/*
 * Forwards the game's bridge calls to static Java methods. Each call builds a StaticMethod on its
 * own stack, which gathers the calling thread's environment, the class and the method ID, and
 * tests false if one of them is missing. Exceptions are cleared at every step that may raise one,
 * because most JNI functions must not be called while one is pending.
 */
#include "host/jni/JniHost.h"

#include <utility>

struct JniHost::StaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    bool ownsClass = false; // cls is a local reference made here

    // Stops at the first failed step and leaves id null, so the bool test covers a missing
    // environment, class and method alike. A given hostClass is borrowed; only a class found here
    // is released by the destructor.
    StaticMethod(JNIEnv* e, jclass hostClass, const char* className, const char* name,
                 const char* signature)
        : env(e) {
        if (env == nullptr) {
            return;
        }
        if (hostClass != nullptr) {
            cls = hostClass;
        } else {
            cls = env->FindClass(className);
            if (cls == nullptr) {
                env->ExceptionClear(); // NoClassDefFoundError
                return;
            }
            ownsClass = true;
        }
        id = env->GetStaticMethodID(cls, name, signature);
        if (id == nullptr) {
            env->ExceptionClear(); // NoSuchMethodError
        }
    }
    // A natively attached thread has no Java frame whose return would free local references, so
    // they would pile up call by call.
    ~StaticMethod() {
        if (ownsClass) {
            env->DeleteLocalRef(cls);
        }
    }
    StaticMethod(const StaticMethod&) = delete;
    StaticMethod& operator=(const StaticMethod&) = delete;

    explicit operator bool() const { return id != nullptr; }

    /// Clears what the host method threw: the game has no use for it, and a pending
    /// exception would break the next JNI call.
    void clearThrown() const {
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
    }
};

JniHost::JniHost(JavaVM* vm, std::string className) : vm_(vm), className_(std::move(className)) {
    if (JNIEnv* e = env()) {
        if (jclass local = e->FindClass(className_.c_str())) {
            // A local reference ends with the current native call and is valid on one thread only;
            // the global one can be kept in the member and used from any thread.
            hostClass_ = static_cast<jclass>(e->NewGlobalRef(local));
            e->DeleteLocalRef(local);
        } else {
            e->ExceptionClear(); // looked up again at each call
        }
    }
}

JniHost::~JniHost() {
    if (hostClass_ == nullptr || vm_ == nullptr) {
        return;
    }
    void* e = nullptr;
    // Asks for the environment without attaching, so destruction never attaches a thread.
    if (vm_->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK) {
        static_cast<JNIEnv*>(e)->DeleteGlobalRef(hostClass_);
    }
}

JNIEnv* JniHost::env() {
    if (vm_ == nullptr) {
        return nullptr;
    }
    void* e = nullptr;
    const jint status = vm_->GetEnv(&e, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(e);
    }
    // Attaching lasts beyond this call, so the thread's next call takes the JNI_OK path.
    if (status == JNI_EDETACHED && vm_->AttachCurrentThread(&e, nullptr) == JNI_OK) {
        return static_cast<JNIEnv*>(e);
    }
    return nullptr;
}

int JniHost::isMusicOn() {
    StaticMethod m(env(), hostClass_, className_.c_str(), "isMusicOn", "()Z");
    if (!m) {
        return 0;
    }
    const jboolean on = m.env->CallStaticBooleanMethod(m.cls, m.id);
    // The returned value means nothing after a throw, so music then counts as off.
    if (m.env->ExceptionCheck()) {
        m.clearThrown();
        return 0;
    }
    return on == JNI_TRUE ? 1 : 0;
}

void JniHost::showTipDialog(const char* title, const char* text) {
    StaticMethod m(env(), hostClass_, className_.c_str(), "showTipDialog",
                   "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) {
        return;
    }
    jstring jTitle = m.env->NewStringUTF(title != nullptr ? title : "");
    // The second string is tried only after the first succeeded, since a failed NewStringUTF
    // leaves an exception pending. A non-null jText therefore proves that both arguments exist.
    jstring jText = jTitle != nullptr ? m.env->NewStringUTF(text != nullptr ? text : "") : nullptr;
    if (jText != nullptr) {
        m.env->CallStaticVoidMethod(m.cls, m.id, jTitle, jText);
    }
    m.clearThrown(); // what the host threw, or the OutOfMemoryError of NewStringUTF
    if (jTitle != nullptr) {
        m.env->DeleteLocalRef(jTitle);
    }
    if (jText != nullptr) {
        m.env->DeleteLocalRef(jText);
    }
}

void JniHost::setSMS(int code) {
    StaticMethod m(env(), hostClass_, className_.c_str(), "setSMS", "(I)V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id, static_cast<jint>(code));
        m.clearThrown();
    }
}

void JniHost::QuitGame(int code) {
    StaticMethod m(env(), hostClass_, className_.c_str(), "QuitGame", "(I)V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id, static_cast<jint>(code));
        m.clearThrown();
    }
}

void JniHost::MoreGames() {
    StaticMethod m(env(), hostClass_, className_.c_str(), "MoreGames", "()V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id);
        m.clearThrown();
    }
}
