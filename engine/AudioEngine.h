#pragma once

#include <memory>
#include <string>

namespace eng {

/// Identifies one play of an effect; 0 means nothing was played. Handles are not reused while
/// the engine lives, so a stale handle never reaches a later effect.
using AudioHandle = unsigned;

/// The back ends a runner can choose.
enum class AudioBackendKind {
    Sdl,       ///< real output through SDL2_mixer (MP3 and OGG)
    Recording, ///< plays nothing and records every call (headless runs and tests)
    Host,      ///< handed to a phone host's player (host/jni/JniAudio); set with setInstance
};

/// The game's audio: one background-music channel and any number of short effects, each
/// effect play answered by a handle. File names are packaged asset names, looked up with
/// FileUtils::fullPathForFilename (absolute paths work too); a missing or unreadable file is
/// logged once and plays nothing. Volumes are 0..1 (values outside are clamped).
///
/// Muting is a master switch over both volumes: while muted nothing is heard, and volumes
/// set meanwhile are kept for when it is lifted (so a screen that sets full volume does not
/// undo the runner's --mute).
///
/// One interface for both back ends; call it from the main thread only.
class AudioEngine {
public:
    /// The shared engine. When no back end was started, a recorder is created, so the game
    /// never sees null. Owned by AudioEngine; lives until destroyInstance().
    static AudioEngine* getInstance();
    /// Chooses the back end (runners call this once at start-up, before the game plays any
    /// sound), destroying the previous one. muted starts with both volumes silenced. When the
    /// mixer cannot open, the failure is logged and a recorder is used instead. Answers the
    /// engine now shared.
    static AudioEngine* start(AudioBackendKind kind, bool muted = false);
    /// Installs an engine made by the caller as the shared one (ownership passes to
    /// AudioEngine); null just destroys the current one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    /// Stops every sound and destroys the shared engine.
    static void destroyInstance();

    virtual ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// Which back end this is.
    virtual AudioBackendKind kind() const = 0;

    /// Starts the music file from its beginning, looping or once, replacing any music.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    /// Stops the music and releases its data.
    virtual void stopMusic() = 0;
    /// Starts the current music again from its beginning (also after it has ended).
    virtual void rewindMusic() = 0;
    /// Pauses the music where it is (going to the background).
    virtual void pauseMusic() = 0;
    /// Resumes paused music from where it was paused.
    virtual void resumeMusic() = 0;
    /// Whether music is playing or paused (a music played once stops being so when it ends).
    virtual bool isMusicPlaying() const = 0;
    /// Sets the music volume, 0..1.
    virtual void setMusicVolume(float volume) = 0;
    /// The music volume last set (1 at start), whatever the mute switch.
    float getMusicVolume() const { return musicVolume_; }

    /// Plays an effect file once (loaded on first use and kept); answers its handle, or 0
    /// when the file is missing or cannot be played.
    virtual AudioHandle playEffect(const std::string& file) = 0;
    /// Stops one effect; a handle that has ended or is unknown is ignored.
    virtual void stopEffect(AudioHandle handle) = 0;
    /// Pauses one effect where it is.
    virtual void pauseEffect(AudioHandle handle) = 0;
    /// Resumes a paused effect from where it was paused.
    virtual void resumeEffect(AudioHandle handle) = 0;
    /// Whether the effect is playing now (false once paused, stopped or ended).
    virtual bool isEffectPlaying(AudioHandle handle) const = 0;
    /// Stops every effect.
    virtual void stopAllEffects() = 0;
    /// Pauses every playing effect.
    virtual void pauseAllEffects() = 0;
    /// Resumes every paused effect.
    virtual void resumeAllEffects() = 0;
    /// Sets the volume of every effect, 0..1.
    virtual void setEffectsVolume(float volume) = 0;
    /// The effects volume last set (1 at start), whatever the mute switch.
    float getEffectsVolume() const { return effectsVolume_; }

    /// Silences (or lets be heard again) music and effects, keeping their volumes.
    virtual void setMuted(bool muted) = 0;
    /// Whether the engine is muted.
    bool isMuted() const { return muted_; }

protected:
    AudioEngine() = default;

    /// The full path of a sound file, or "" (logged once per name) when it does not exist.
    static std::string resolve(const std::string& file);
    /// Logs once per name that a sound file exists but cannot be played, and why.
    static void reportUnplayable(const std::string& file, const std::string& why);
    /// The volume clamped to 0..1 (NaN reads as 0).
    static float clampVolume(float volume);

    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool muted_ = false;
};

} // namespace eng
