/*
 * Turns a class name, a method name and a signature into a static method ID ready for one call on
 * the calling thread. The constructor tries to keep the class as a global reference; method()
 * hands it, with the current thread's environment, to a Method, which runs its own FindClass when
 * there is none. Callers test the Method first, then call through its env, cls and id.
 */
#include "host/jni/JniClass.h"

#include "engine/Log.h"

#include <utility>

JniClass::Method::Method(JNIEnv* e, jclass found, const std::string& className, const char* name,
                         const char* signature)
    : env(e) {
    // With no environment, id stays null and ownsClass_ false, so the Method tests false and its
    // destructor leaves env alone.
    if (env == nullptr) {
        return;
    }
    if (found != nullptr) {
        cls = found;
    } else {
        cls = env->FindClass(className.c_str());
        if (cls == nullptr) {
            env->ExceptionClear(); // NoClassDefFoundError
            eng::logOnce("jni-class:" + className, "phone host: no class %s; its calls do nothing",
                         className.c_str());
            return;
        }
        // Set only for a reference found here: the shared global one must not reach
        // DeleteLocalRef.
        ownsClass_ = true;
    }
    id = env->GetStaticMethodID(cls, name, signature);
    if (id == nullptr) {
        env->ExceptionClear(); // NoSuchMethodError
        eng::logOnce("jni-method:" + className + "." + name + signature,
                     "phone host: no static method %s.%s%s; the call is skipped", className.c_str(),
                     name, signature);
    }
}

JniClass::Method::~Method() {
    if (ownsClass_) {
        env->DeleteLocalRef(cls);
    }
}

// Needs a non-null env, so call it only on a Method that tested true.
bool JniClass::Method::clearThrown() const {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

JniClass::JniClass(JavaVM* vm, std::string className) : vm_(vm), className_(std::move(className)) {
    if (JNIEnv* e = env()) {
        if (jclass local = e->FindClass(className_.c_str())) {
            // A local reference would die with this native call and serve one thread only.
            class_ = static_cast<jclass>(e->NewGlobalRef(local));
            e->DeleteLocalRef(local);
        } else {
            e->ExceptionClear(); // looked up again at each call
        }
    }
}

JniClass::~JniClass() {
    if (class_ == nullptr || vm_ == nullptr) {
        return;
    }
    // GetEnv is asked directly, not through env(), so a detached thread is not attached just to
    // delete a reference.
    void* e = nullptr;
    if (vm_->GetEnv(&e, JNI_VERSION_1_6) == JNI_OK) {
        static_cast<JNIEnv*>(e)->DeleteGlobalRef(class_);
    }
}

JniClass::Method JniClass::method(const char* name, const char* signature) {
    return Method(env(), class_, className_, name, signature);
}

JNIEnv* JniClass::env() {
    if (vm_ == nullptr) {
        return nullptr;
    }
    void* e = nullptr;
    const jint status = vm_->GetEnv(&e, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(e);
    }
    // Once attached, the thread gets JNI_OK above on later calls.
    if (status == JNI_EDETACHED && vm_->AttachCurrentThread(&e, nullptr) == JNI_OK) {
        return static_cast<JNIEnv*>(e);
    }
    return nullptr;
}

jstring newJavaString(JNIEnv* env, const char* text) {
    return env->NewStringUTF(text != nullptr ? text : "");
}
