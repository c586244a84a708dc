#pragma once

#include "engine/AudioEngine.h"

#include <memory>

namespace eng::sdl {

/// Opens the SDL2_mixer back end (44.1 kHz stereo, 1024-frame buffer, MP3 and OGG); null and
/// a log line when the audio device or the mixer cannot be opened. Only one may be open.
/// Muted, no device is opened until setMuted(false) (a failure then is logged, and the engine
/// stays silent).
std::unique_ptr<AudioEngine> createAudio(bool muted = false);

} // namespace eng::sdl
