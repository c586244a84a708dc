#include "sound/SoundSwitches.h"

uint8_t music_on_off = 1;
uint8_t sound_on_off = 1;
uint8_t MOUNT_SOUND = 0;
