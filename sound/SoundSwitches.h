#pragma once
// The player's sound switches. They live with the sound service, below every screen; the
// game state (app/GameData.h) exposes them with the other globals.

#include <cstdint>

extern uint8_t music_on_off; ///< 1: background music may start (1 at load)
extern uint8_t sound_on_off; ///< 1: table effects may play (1 at load)
extern uint8_t MOUNT_SOUND;  ///< 1: the numbered battle sounds are silenced

/// Switches sound on (1, 1, 0) the way the opening screens and the main menu do: music 0
/// starts looping (a playing track goes on) and paused effects resume.
void switchSoundOn();
/// Switches sound off (0, 0, 1): the music and every effect stop.
void switchSoundOff();
