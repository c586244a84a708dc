#pragma once

#include "engine/AudioEngine.h"

#include <map>
#include <string>
#include <vector>

namespace eng {

/// One call made to a recording audio engine.
struct AudioCall {
    /// What was asked.
    enum class Op {
        PlayMusic,
        StopMusic,
        RewindMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
        PlayEffect,
        StopEffect,
        PauseEffect,
        ResumeEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        Mute,
    };
    Op op = Op::PlayMusic;
    /// The file name as the caller gave it (PlayMusic, PlayEffect).
    std::string file;
    /// Whether that file exists (PlayMusic, PlayEffect).
    bool found = false;
    /// Looping (PlayMusic); the new switch (Mute).
    bool flag = false;
    /// The effect's handle (PlayEffect: the one answered; Stop/Pause/ResumeEffect: the one given).
    AudioHandle handle = 0;
    /// The volume after clamping (MusicVolume, EffectsVolume).
    float volume = 0.0f;

    bool operator==(const AudioCall&) const = default;
};

/// One line of text for a call, e.g. "playEffect sound/sure2.ogg -> 3" (for test messages).
std::string toString(const AudioCall& call);

/// The recording back end: plays nothing and keeps, in order, every call it was asked.
/// It answers like the real back end would: a missing file is logged once, recorded with
/// found = false, and plays nothing (handle 0, the music unchanged), unless
/// setRequireFiles(false) lets any name play. Effects and music play until they are stopped
/// (there is no time here).
class AudioRecorder : public AudioEngine {
public:
    /// The shared engine when it is a recorder, else null.
    static AudioRecorder* shared();

    AudioRecorder() = default;

    /// Every call so far, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// Forgets the calls recorded so far (the state of music and effects stays).
    void clearCalls() { calls_.clear(); }
    /// The music file last started, as the caller named it ("" before any).
    const std::string& currentMusic() const { return music_; }
    /// Number of effects playing or paused.
    size_t activeEffects() const { return effects_.size(); }
    /// Whether the effect is paused (false when playing, stopped or unknown).
    bool isEffectPaused(AudioHandle handle) const;
    /// With false, names that are not files play as if they were (tests without content).
    void setRequireFiles(bool require) { requireFiles_ = require; }

    AudioBackendKind kind() const override { return AudioBackendKind::Recording; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void rewindMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    /// Whether the music is paused.
    bool isMusicPaused() const { return musicPlaying_ && musicPaused_; }
    void setMusicVolume(float volume) override;
    AudioHandle playEffect(const std::string& file) override;
    void stopEffect(AudioHandle handle) override;
    void pauseEffect(AudioHandle handle) override;
    void resumeEffect(AudioHandle handle) override;
    bool isEffectPlaying(AudioHandle handle) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setMuted(bool muted) override;

private:
    /// Appends a call of this kind and answers it, to be filled in.
    AudioCall& record(AudioCall::Op op) {
        calls_.emplace_back().op = op;
        return calls_.back();
    }
    bool found(const std::string& file) const;

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    // Effects not stopped, by handle: true while paused.
    std::map<AudioHandle, bool> effects_;
    AudioHandle nextHandle_ = 1;
    bool requireFiles_ = true;
};

} // namespace eng
