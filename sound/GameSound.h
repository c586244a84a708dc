#pragma once
// Music and effects by small integer id under the player's switches (`music_on_off`,
// `sound_on_off`, `MOUNT_SOUND` in sound/SoundSwitches.h), over the engine's shared audio engine.

/// Class-level operations only: no GameSound object is ever created. Music ids are 0 … 4,
/// effect ids 0 … 49; ids outside these ranges play nothing.
class GameSound {
public:
    GameSound() = delete;

    /// Starts music `id` when music is switched on, id ≤ 4 and no music is playing; a
    /// request while music plays is ignored, so a running track is never replaced.
    static void MusicPlay(int id, bool loop);
    /// Stops the background music and releases its data.
    static void StopMusic();
    /// Same as StopMusic.
    static void StopSound();
    /// Rewinds the background music.
    static void ToPlayBack();
    /// Whether background music is playing.
    static bool getPlaySound();
    /// Background-music volume, 0.0 … 1.0.
    static void setSoundMax(float volume);
    /// Effects volume, 0.0 … 1.0.
    static void setEffectsMax(float volume);
    /// Plays effect `id` once when id < 50 and sound is switched on; answers the audio
    /// engine's handle of the playing effect, or 0 when nothing was played.
    static unsigned PlayEddects(int id);
    /// Stops every effect.
    static void StopAllEddects();
    /// Pauses every effect.
    static void PauseAllEddects();
    /// Resumes every paused effect.
    static void ToPlayAllEddects();
    /// Pauses (does not stop) the effect with `handle`.
    static void StopIndexEddects(unsigned handle);
    /// Resumes the effect with `handle`.
    static void ToPlayEddects(unsigned handle);
};

/// Plays once the battle sound named prefix + n + ".mp3" (e.g. "dead_3.mp3"), found through
/// the packaged-file lookup, unless `MOUNT_SOUND` is 1; `sound_on_off` is not consulted.
/// The name must fit 31 characters; a longer one is refused and logged, never cut.
void gSoundCreat(const char* prefix, int n);
