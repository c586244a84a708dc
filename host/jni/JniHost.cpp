/*
 * Forwards each bridge call to a static Java method in one fixed order: look it up, give up if the
 * Method tests false, call it, then clearThrown(). The Method must stay in scope until the call is
 * done, since it may own the class reference.
 */
#include "host/jni/JniHost.h"

#include <utility>

JniHost::JniHost(JavaVM* vm, std::string className) : host_(vm, std::move(className)) {}

int JniHost::isMusicOn() {
    JniClass::Method m = host_.method("isMusicOn", "()Z");
    if (!m) {
        return 0;
    }
    const jboolean on = m.env->CallStaticBooleanMethod(m.cls, m.id);
    // Checked before `on` is read, because a call that threw has no meaningful result.
    if (m.clearThrown()) {
        return 0;
    }
    return on == JNI_TRUE ? 1 : 0;
}

void JniHost::showTipDialog(const char* title, const char* text) {
    JniClass::Method m = host_.method("showTipDialog", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) {
        return;
    }
    jstring jTitle = newJavaString(m.env, title);
    // A failed title leaves an exception pending, so NewStringUTF must not run again; a null jText
    // then covers either failure.
    jstring jText = jTitle != nullptr ? newJavaString(m.env, text) : nullptr;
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
    // The signature must match the host's declaration exactly, or the lookup fails.
    JniClass::Method m = host_.method("setSMS", "(I)V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id, static_cast<jint>(code));
        m.clearThrown();
    }
}

void JniHost::QuitGame(int code) {
    JniClass::Method m = host_.method("QuitGame", "(I)V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id, static_cast<jint>(code));
        m.clearThrown();
    }
}

void JniHost::MoreGames() {
    JniClass::Method m = host_.method("MoreGames", "()V");
    if (m) {
        m.env->CallStaticVoidMethod(m.cls, m.id);
        m.clearThrown();
    }
}
