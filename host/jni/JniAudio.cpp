/*
 * Plays music and effects by calling static methods of a Java class through JNI, while the state
 * needed to answer and filter requests stays on this side. Volumes, the mute flag, the current
 * music path and a table of effect handles live here; a request that would change nothing mostly
 * stops before reaching Java. Plain calls go through call(), those with a file path through
 * callWithPath(), and both absorb a missing method or a Java exception.
 */
#include "host/jni/JniAudio.h"

#include <utility>

namespace {
constexpr const char* kVoid = "()V";
constexpr const char* kIdVoid = "(I)V";
constexpr const char* kPathVoid = "(Ljava/lang/String;)V";
} // namespace

JniAudio::JniAudio(JavaVM* vm, std::string className) : host_(vm, std::move(className)) {
    sendVolume("setMusicVolume", musicVolume_);
    sendVolume("setEffectsVolume", effectsVolume_);
}

JniAudio::~JniAudio() {
    stopMusic();
    stopAllEffects();
    for (const std::string& path : preloaded_) {
        callWithPath("unloadEffect", kPathVoid, path);
    }
}

// False when the method was not found or the host threw; the exception is cleared, since most JNI
// calls are not allowed while one is pending.
bool JniAudio::call(const char* name, const char* signature, const jvalue* args) {
    JniClass::Method m = host_.method(name, signature);
    if (!m) {
        return false;
    }
    m.env->CallStaticVoidMethodA(m.cls, m.id, args);
    return !m.clearThrown();
}

// The end of the signature picks the call: ")I" returns the host's int, anything else is called as
// void and yields 0. Failures also yield 0.
jint JniAudio::callWithPath(const char* name, const char* signature, const std::string& path,
                            jboolean flag) {
    JniClass::Method m = host_.method(name, signature);
    if (!m) {
        return 0;
    }
    jvalue args[2];
    args[0].l = newJavaString(m.env, path.c_str());
    // Java reads only as many arguments as the signature declares, so a path-only method ignores
    // the flag.
    args[1].z = flag;
    jint answer = 0;
    if (args[0].l != nullptr) {
        const std::string_view sig = signature;
        if (sig.ends_with(")I")) {
            answer = m.env->CallStaticIntMethodA(m.cls, m.id, args);
        } else {
            m.env->CallStaticVoidMethodA(m.cls, m.id, args);
        }
        // Native code that runs long without returning to Java would otherwise pile up local
        // references.
        m.env->DeleteLocalRef(args[0].l);
    }
    return m.clearThrown() ? 0 : answer; // what the host threw, or NewStringUTF's OutOfMemoryError
}

void JniAudio::sendVolume(const char* name, float volume) {
    jvalue arg;
    // Muting changes only what is sent: with a stored volume of 0.6 the host gets 0 while muted
    // and 0.6 again afterwards.
    arg.f = muted_ ? 0.0f : volume;
    call(name, "(F)V", &arg);
}

void JniAudio::playMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty()) {
        return;
    }
    callWithPath("playMusic", "(Ljava/lang/String;Z)V", path, loop ? JNI_TRUE : JNI_FALSE);
    music_ = std::move(path);
    musicPaused_ = false;
}

void JniAudio::stopMusic() {
    if (music_.empty()) {
        return;
    }
    call("stopMusic", kVoid);
    music_.clear();
    musicPaused_ = false;
}

void JniAudio::rewindMusic() {
    if (!music_.empty()) {
        call("rewindMusic", kVoid);
    }
}

void JniAudio::pauseMusic() {
    if (!music_.empty() && !musicPaused_) {
        call("pauseMusic", kVoid);
        musicPaused_ = true;
    }
}

void JniAudio::resumeMusic() {
    if (!music_.empty() && musicPaused_) {
        call("resumeMusic", kVoid);
        musicPaused_ = false;
    }
}

bool JniAudio::isMusicPlaying() const {
    if (music_.empty()) {
        return false;
    }
    // Paused music still counts as playing, and the host is not asked.
    if (musicPaused_) {
        return true;
    }
    JniClass::Method m = host_.method("isMusicPlaying", "()Z");
    if (!m) {
        return true; // a host that cannot tell: the music plays until stopped
    }
    const jboolean playing = m.env->CallStaticBooleanMethod(m.cls, m.id);
    return !m.clearThrown() && playing == JNI_TRUE;
}

void JniAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    sendVolume("setMusicVolume", musicVolume_);
}

eng::AudioHandle JniAudio::playEffect(const std::string& file) {
    const std::string path = resolve(file);
    if (path.empty()) {
        return 0;
    }
    // insert() reports true only for a new path, so each file is preloaded once.
    if (preloaded_.insert(path).second) {
        callWithPath("preloadEffect", kPathVoid, path);
    }
    const jint id = callWithPath("playEffect", "(Ljava/lang/String;)I", path);
    if (id == 0) {
        reportUnplayable(file, "the host did not play it");
        return 0;
    }
    const eng::AudioHandle handle = nextHandle_++;
    // 0 means failure to callers, so a counter that wraps round skips it.
    if (nextHandle_ == 0) {
        nextHandle_ = 1;
    }
    effects_[handle] = {id, false};
    // A dropped handle is unknown from then on: stopping, pausing or resuming it does nothing.
    if (effects_.size() > kTrackedEffects) {
        effects_.erase(effects_.begin()); // the oldest play has long ended
    }
    return handle;
}

void JniAudio::stopEffect(eng::AudioHandle handle) {
    auto it = effects_.find(handle);
    if (it == effects_.end()) {
        return;
    }
    jvalue arg;
    // Copy the host's id first, because erasing invalidates the iterator.
    arg.i = it->second.hostId;
    effects_.erase(it);
    call("stopEffect", kIdVoid, &arg);
}

void JniAudio::pauseEffect(eng::AudioHandle handle) {
    auto it = effects_.find(handle);
    if (it == effects_.end() || it->second.paused) {
        return;
    }
    it->second.paused = true;
    jvalue arg;
    arg.i = it->second.hostId;
    call("pauseEffect", kIdVoid, &arg);
}

void JniAudio::resumeEffect(eng::AudioHandle handle) {
    auto it = effects_.find(handle);
    if (it == effects_.end() || !it->second.paused) {
        return;
    }
    it->second.paused = false;
    jvalue arg;
    arg.i = it->second.hostId;
    call("resumeEffect", kIdVoid, &arg);
}

// Answers from the table alone, without asking the host.
bool JniAudio::isEffectPlaying(eng::AudioHandle handle) const {
    auto it = effects_.find(handle);
    return it != effects_.end() && !it->second.paused;
}

void JniAudio::stopAllEffects() {
    effects_.clear();
    call("stopAllEffects", kVoid);
}

void JniAudio::pauseAllEffects() {
    // Mark every entry, so that resumeEffect() can later wake a single one.
    for (auto& [handle, effect] : effects_) {
        effect.paused = true;
    }
    call("pauseAllEffects", kVoid);
}

void JniAudio::resumeAllEffects() {
    for (auto& [handle, effect] : effects_) {
        effect.paused = false;
    }
    call("resumeAllEffects", kVoid);
}

void JniAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    sendVolume("setEffectsVolume", effectsVolume_);
}

void JniAudio::setMuted(bool muted) {
    if (muted == muted_) {
        return;
    }
    // Set before sending, as sendVolume() reads it.
    muted_ = muted;
    sendVolume("setMusicVolume", musicVolume_);
    sendVolume("setEffectsVolume", effectsVolume_);
}
