/*
 * Models a sound back end without playing anything. Each request is appended to calls_ through
 * record() and applied to a small state of music, effects and volumes, while the queries read that
 * state and record nothing. An effect is an entry in effects_ from handle to paused flag, and it
 * stays there until stopEffect or stopAllEffects removes it. toString turns a recorded call into
 * readable text.
 */
#include "engine/AudioRecorder.h"

#include "engine/FileUtils.h"

#include <cstdio>

namespace eng {

namespace {

// The switch has no default, so a compiler that checks enum switches can report an operation
// without a name; the final "?" is reached only by a value outside the enumerators.
const char* opName(AudioCall::Op op) {
    using Op = AudioCall::Op;
    switch (op) {
    case Op::PlayMusic:
        return "playMusic";
    case Op::StopMusic:
        return "stopMusic";
    case Op::RewindMusic:
        return "rewindMusic";
    case Op::PauseMusic:
        return "pauseMusic";
    case Op::ResumeMusic:
        return "resumeMusic";
    case Op::MusicVolume:
        return "setMusicVolume";
    case Op::PlayEffect:
        return "playEffect";
    case Op::StopEffect:
        return "stopEffect";
    case Op::PauseEffect:
        return "pauseEffect";
    case Op::ResumeEffect:
        return "resumeEffect";
    case Op::StopAllEffects:
        return "stopAllEffects";
    case Op::PauseAllEffects:
        return "pauseAllEffects";
    case Op::ResumeAllEffects:
        return "resumeAllEffects";
    case Op::EffectsVolume:
        return "setEffectsVolume";
    case Op::Mute:
        return "setMuted";
    }
    return "?";
}

} // namespace

std::string toString(const AudioCall& call) {
    std::string text = opName(call.op);
    char number[32];
    switch (call.op) {
    case AudioCall::Op::PlayMusic:
        text +=
            " " + call.file + (call.flag ? " loop" : " once") + (call.found ? "" : " (missing)");
        break;
    case AudioCall::Op::PlayEffect:
        text += " " + call.file + " -> " + std::to_string(call.handle) +
                (call.found ? "" : " (missing)");
        break;
    case AudioCall::Op::StopEffect:
    case AudioCall::Op::PauseEffect:
    case AudioCall::Op::ResumeEffect:
        text += ' ';
        text += std::to_string(call.handle);
        break;
    case AudioCall::Op::MusicVolume:
    case AudioCall::Op::EffectsVolume:
        // %g drops trailing zeros, so a volume of 0.5 reads " 0.5" and 1.0 reads " 1"; its short
        // form fits easily in the 32 bytes.
        std::snprintf(number, sizeof number, " %g", static_cast<double>(call.volume));
        text += number;
        break;
    case AudioCall::Op::Mute:
        text += call.flag ? " on" : " off";
        break;
    default:
        break;
    }
    return text;
}

AudioRecorder* AudioRecorder::shared() {
    return dynamic_cast<AudioRecorder*>(AudioEngine::getInstance());
}

// When files are not required, the lookup goes straight to FileUtils instead of resolve(). The
// result is still recorded, but the play methods then start the sound whatever it says.
bool AudioRecorder::found(const std::string& file) const {
    if (!requireFiles_)
        return !FileUtils::getInstance()->fullPathForFilename(file).empty();
    return !resolve(file).empty();
}

bool AudioRecorder::isEffectPaused(AudioHandle handle) const {
    auto it = effects_.find(handle);
    return it != effects_.end() && it->second;
}

void AudioRecorder::playMusic(const std::string& file, bool loop) {
    // The reference points into calls_, so it must be filled in before another call is recorded,
    // which may move the vector's elements.
    AudioCall& call = record(AudioCall::Op::PlayMusic);
    call.file = file;
    call.found = found(file);
    call.flag = loop;
    if (call.found || !requireFiles_) {
        music_ = file;
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

void AudioRecorder::stopMusic() {
    record(AudioCall::Op::StopMusic);
    // musicPaused_ may stay true here: isMusicPaused() also tests musicPlaying_, and the next
    // playMusic that starts a track clears the flag.
    musicPlaying_ = false;
}

void AudioRecorder::rewindMusic() {
    record(AudioCall::Op::RewindMusic);
}

void AudioRecorder::pauseMusic() {
    record(AudioCall::Op::PauseMusic);
    // musicPlaying_ is left alone, so isMusicPlaying() stays true for paused music, whereas
    // isEffectPlaying() is false for a paused effect.
    musicPaused_ = true;
}

void AudioRecorder::resumeMusic() {
    record(AudioCall::Op::ResumeMusic);
    musicPaused_ = false;
}

void AudioRecorder::setMusicVolume(float volume) {
    // Clamped before recording, so the entry holds the volume in effect and not the one asked for.
    musicVolume_ = clampVolume(volume);
    record(AudioCall::Op::MusicVolume).volume = musicVolume_;
}

AudioHandle AudioRecorder::playEffect(const std::string& file) {
    AudioCall& call = record(AudioCall::Op::PlayEffect);
    call.file = file;
    call.found = found(file);
    if (call.found || !requireFiles_) {
        // Handle 0 stands for "nothing started", so the counter skips it when it wraps round.
        call.handle = nextHandle_++;
        if (nextHandle_ == 0)
            nextHandle_ = 1;
        effects_[call.handle] = false;
    }
    // Still the default 0 when the file was refused.
    return call.handle;
}

void AudioRecorder::stopEffect(AudioHandle handle) {
    record(AudioCall::Op::StopEffect).handle = handle;
    effects_.erase(handle);
}

void AudioRecorder::pauseEffect(AudioHandle handle) {
    record(AudioCall::Op::PauseEffect).handle = handle;
    // Uses find and not operator[], which would add an entry for an unknown handle and so bring a
    // stopped effect back.
    if (auto it = effects_.find(handle); it != effects_.end())
        it->second = true;
}

void AudioRecorder::resumeEffect(AudioHandle handle) {
    record(AudioCall::Op::ResumeEffect).handle = handle;
    if (auto it = effects_.find(handle); it != effects_.end())
        it->second = false;
}

bool AudioRecorder::isEffectPlaying(AudioHandle handle) const {
    auto it = effects_.find(handle);
    return it != effects_.end() && !it->second;
}

void AudioRecorder::stopAllEffects() {
    record(AudioCall::Op::StopAllEffects);
    effects_.clear();
}

void AudioRecorder::pauseAllEffects() {
    record(AudioCall::Op::PauseAllEffects);
    for (auto& [handle, paused] : effects_)
        paused = true;
}

void AudioRecorder::resumeAllEffects() {
    record(AudioCall::Op::ResumeAllEffects);
    for (auto& [handle, paused] : effects_)
        paused = false;
}

void AudioRecorder::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record(AudioCall::Op::EffectsVolume).volume = effectsVolume_;
}

void AudioRecorder::setMuted(bool muted) {
    muted_ = muted;
    record(AudioCall::Op::Mute).flag = muted;
}

} // namespace eng
