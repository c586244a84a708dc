/*
 * Holds the one shared engine in a single slot that start, setInstance and destroyInstance empty
 * or refill, and that getInstance fills with a recorder when it finds it empty. Replacing the
 * engine destroys the old one, so pointers from earlier getInstance calls dangle afterwards. The
 * remaining helpers give back ends common path lookup, once-per-file logging and volume limits.
 */
#include "engine/AudioEngine.h"

#include "engine/AudioRecorder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backend/Backends.h"

#include <cmath>

namespace eng {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
} // namespace

AudioEngine::~AudioEngine() = default;

AudioEngine* AudioEngine::getInstance() {
    if (!slot())
        slot() = std::make_unique<AudioRecorder>();
    return slot().get();
}

AudioEngine* AudioEngine::start(AudioBackendKind kind, bool muted) {
    // The old engine goes first: the mixer can be opened only once.
    slot().reset();
    std::unique_ptr<AudioEngine> engine;
    if (kind == AudioBackendKind::Sdl) {
        // A back end that cannot open a device says why, in one line.
        if (auto open = backends().openAudio)
            engine = open(muted);
    }
    // Reached with null for any kind other than Sdl, when no openAudio is registered, or when
    // opening failed.
    if (!engine)
        engine = std::make_unique<AudioRecorder>();
    // Covers the recorder too, which was built without the muted flag.
    if (muted)
        engine->setMuted(true);
    slot() = std::move(engine);
    return slot().get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    slot().reset();
    slot() = std::move(engine);
}

void AudioEngine::destroyInstance() {
    slot().reset();
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        logOnce("audio-missing:" + file, "audio: sound file '%s' not found; it plays nothing",
                file.c_str());
    return path;
}

void AudioEngine::reportUnplayable(const std::string& file, const std::string& why) {
    logOnce("audio-unplayable:" + file, "audio: sound file '%s' cannot be played (%s)",
            file.c_str(), why.c_str());
}

float AudioEngine::clampVolume(float volume) {
    // NaN fails every comparison, so the negated test catches it where volume <= 0 would not; 1.5
    // gives 1.
    if (!(volume > 0.0f)) // also NaN
        return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

} // namespace eng
