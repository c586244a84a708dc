#pragma once

#include <memory>

namespace eng {

class AudioEngine;
class FontRenderer;
class ImageCodec;

/// The platform services behind the engine's image, text and audio classes. A back end
/// installs them at start-up (eng::sdl::initPlatform does); until then image and text calls
/// fail with a log line and audio falls back to the recorder.
struct Backends {
    ImageCodec* images = nullptr;  ///< not owned; lives for the process
    FontRenderer* fonts = nullptr; ///< not owned; lives for the process
    /// Opens the audio device (none while muted until sound is switched on); null on failure.
    std::unique_ptr<AudioEngine> (*openAudio)(bool muted) = nullptr;
};

/// Installs the back ends (replacing any installed before). Main thread, before use.
void installBackends(const Backends& backends);
/// The installed back ends (members null when none is installed).
const Backends& backends();

} // namespace eng
