/*
 * Holds the three sound switches and flips them together; switching on sets the flags first,
 * because MusicPlay refuses while music_on_off is not 1.
 */
#include "sound/SoundSwitches.h"

#include "sound/GameSound.h"

uint8_t music_on_off = 1;
uint8_t sound_on_off = 1;
uint8_t MOUNT_SOUND = 0;

void switchSoundOn() {
    music_on_off = 1;
    sound_on_off = 1;
    MOUNT_SOUND = 0;
    GameSound::MusicPlay(0, true);
    GameSound::ToPlayAllEddects();
}

void switchSoundOff() {
    music_on_off = 0;
    sound_on_off = 0;
    MOUNT_SOUND = 1;
    GameSound::StopMusic();
    GameSound::StopAllEddects();
}
