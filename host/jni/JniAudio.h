#pragma once
// The phone's audio: music and effects handed to the host's player over JNI.

#include "engine/AudioEngine.h"
#include "host/jni/JniClass.h"

#include <jni.h>

#include <map>
#include <set>
#include <string>

/// An AudioEngine that plays nothing itself: every request goes to static methods of the
/// host's audio class (kAudioClass; the methods and their signatures are listed in README),
/// with files as full paths under the content folder. A method the host lacks is skipped
/// (logged once) and the engine goes on as if the call had been made. Volumes reach the host
/// already muted (0 while the master switch is off). Effect handles are the engine's own;
/// each maps to the id the host answered, and the last kTrackedEffects plays are tracked
/// (a host player holds fewer streams than that). The host cannot tell when an effect ends,
/// so an effect counts as playing until it is stopped or paused. Main thread (the host's GL
/// thread) only.
class JniAudio final : public eng::AudioEngine {
public:
    /// The phone host's audio class, as a JNI class name.
    static constexpr const char* kAudioClass = "dravonix/smsPack/GameAudio";
    /// How many effect plays are remembered for stop, pause and resume.
    static constexpr std::size_t kTrackedEffects = 256;

    /// Talks to `className` in `vm` (which must outlive the engine); sends both volumes.
    explicit JniAudio(JavaVM* vm, std::string className = kAudioClass);
    /// Stops the music and the effects and unloads the effects it preloaded.
    ~JniAudio() override;

    eng::AudioBackendKind kind() const override { return eng::AudioBackendKind::Host; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void rewindMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    eng::AudioHandle playEffect(const std::string& file) override;
    void stopEffect(eng::AudioHandle handle) override;
    void pauseEffect(eng::AudioHandle handle) override;
    void resumeEffect(eng::AudioHandle handle) override;
    bool isEffectPlaying(eng::AudioHandle handle) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setMuted(bool muted) override;

private:
    struct Effect {
        jint hostId = 0;
        bool paused = false;
    };

    /// Calls a void static method with these arguments; false when it is missing or threw.
    bool call(const char* name, const char* signature, const jvalue* args = nullptr);
    /// Calls a static method that takes one path (and maybe a flag) and answers an int.
    jint callWithPath(const char* name, const char* signature, const std::string& path,
                      jboolean flag = JNI_FALSE);
    void sendVolume(const char* name, float volume);

    mutable JniClass host_;
    std::string music_; // full path of the current music, "" when none
    bool musicPaused_ = false;
    std::map<eng::AudioHandle, Effect> effects_;
    std::set<std::string> preloaded_;
    eng::AudioHandle nextHandle_ = 1;
};
