/*
 * Turns small sound ids into calls on the engine's shared audio engine, checking the player's
 * switches where a sound starts. One table holds music and effect names, music first, so an effect
 * id is shifted past the music slots before the lookup. Stop, pause, resume and volume calls go
 * straight through whatever the switches say. Numbered battle sounds bypass the table: gSoundCreat
 * composes their file name and obeys a switch of its own.
 */
#include "sound/GameSound.h"

#include "sound/SoundSwitches.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdio>

namespace {

/// Slots 0 … 4 are music ids 0 … 4, slots 5 … 54 effect ids 0 … 49; "" is an empty slot.
constexpr int kMusicSlots = 5;
constexpr int kEffectSlots = 50;
// Slots without an initialiser are zero-filled and so read as empty strings. A name must fit 99
// characters plus its terminator.
constexpr char kSoundTable[kMusicSlots + kEffectSlots][100] = {
    // music 0 … 4
    "sound/gamebg.mp3", "npcfire6.mp3", "", "", "",
    // effects 0 … 9
    "sound/sure2.ogg", "sound/zhuangbei.ogg", "sound/zhuangbei.ogg", "sound/gun_ak.ogg",
    "sound/xingxing.ogg", "sound/jinbi.ogg", "sound/get_button.ogg", "sound/get_sm.ogg",
    "sound/get_back.ogg", "sound/starPickup.mp3",
    // effects 10 … 21: the opening animation
    "shangdan_0.mp3", "npcfire1.mp3", "npcfire2.mp3", "npcfire3.mp3", "npcfire4.mp3",
    "npcfire0.mp3", "npcfire5.mp3", "npcfire8.mp3", "dead_0.mp3", "dead_3.mp3", "dead_5.mp3",
    "baozha_0.mp3",
    // effects 22 … 49 are empty
};

eng::AudioEngine* audio() {
    return eng::AudioEngine::getInstance();
}

} // namespace

void GameSound::MusicPlay(int id, bool loop) {
    if (music_on_off != 1 || id < 0 || id >= kMusicSlots || audio()->isMusicPlaying()) {
        return;
    }
    audio()->playMusic(kSoundTable[id], loop);
}

void GameSound::StopMusic() {
    audio()->stopMusic();
}

void GameSound::StopSound() {
    audio()->stopMusic();
}

void GameSound::ToPlayBack() {
    audio()->rewindMusic();
}

bool GameSound::getPlaySound() {
    return audio()->isMusicPlaying();
}

void GameSound::setSoundMax(float volume) {
    audio()->setMusicVolume(volume);
}

void GameSound::setEffectsMax(float volume) {
    audio()->setEffectsVolume(volume);
}

unsigned GameSound::PlayEddects(int id) {
    if (id < 0 || id >= kEffectSlots || sound_on_off != 1) {
        return 0;
    }
    // Effect 9 reads slot 5 + 9 = 14, sound/starPickup.mp3. Inserting a name among the effects
    // shifts the ids of those after it.
    return audio()->playEffect(kSoundTable[kMusicSlots + id]);
}

void GameSound::StopAllEddects() {
    audio()->stopAllEffects();
}

void GameSound::PauseAllEddects() {
    audio()->pauseAllEffects();
}

void GameSound::ToPlayAllEddects() {
    audio()->resumeAllEffects();
}

void GameSound::StopIndexEddects(unsigned handle) {
    audio()->pauseEffect(handle);
}

void GameSound::ToPlayEddects(unsigned handle) {
    audio()->resumeEffect(handle);
}

void gSoundCreat(const char* prefix, int n) {
    if (MOUNT_SOUND == 1) {
        return;
    }
    char name[32] = {};
    const int length =
        std::snprintf(name, sizeof name, "%s%d%s", prefix != nullptr ? prefix : "", n, ".mp3");
    // snprintf returns the length the whole name needs, not what it wrote, so 32 or more means the
    // name was cut; "dead_" with 3 needs 10 and fits.
    if (length < 0 || length >= static_cast<int>(sizeof name)) {
        // A cut name would play some other sound (or a missing one) without a word.
        eng::logOnce(std::string("gSoundCreat:") + (prefix != nullptr ? prefix : ""),
                     "gSoundCreat: sound name '%s%d.mp3' is longer than 31 characters; not played",
                     prefix != nullptr ? prefix : "", n);
        return;
    }
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    // A missing file goes on by its own name, so that the audio engine's log names it.
    audio()->playEffect(path.empty() ? std::string(name) : path);
}
