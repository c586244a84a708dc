#include "engine/backend/sdl/SdlAudio.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdarg>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

namespace eng::sdl {

namespace {

constexpr int kFrequency = 44100;
// Frames per buffer: about 23 ms at 44.1 kHz, low latency without underruns.
constexpr int kBufferFrames = 1024;
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// ALSA's library prints every step of a failed device search to stderr (eight lines on a
// machine without a sound card) unless its error handler is replaced; SDL loads the library
// itself, so the handler is set through the same shared library, when it is installed.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsaLibrary() {
    static const bool done = [] {
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) { // kept loaded
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&silentAlsaError);
        }
        return true;
    }();
    (void)done;
}

void reportNoDevice(const char* reason) {
    logOnce("audio: no device", "no audio device: playing silent (%s)", reason);
}

int mixerVolume(float volume, bool muted) {
    return muted ? 0 : static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class SdlAudio final : public AudioEngine {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    bool open();

    AudioBackendKind kind() const override { return AudioBackendKind::Sdl; }
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void rewindMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override {
        return mixerOpen_ ? music_ != nullptr && Mix_PlayingMusic() != 0 : !closedMusic_.empty();
    }
    void setMusicVolume(float volume) override;
    AudioHandle playEffect(const std::string& file) override;
    void stopEffect(AudioHandle handle) override;
    void pauseEffect(AudioHandle handle) override;
    void resumeEffect(AudioHandle handle) override;
    bool isEffectPlaying(AudioHandle handle) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setMuted(bool muted) override;

private:
    /// The channel still playing (or paused) the effect with this handle, or -1.
    int channelOf(AudioHandle handle) const;
    void applyVolumes();
    /// A handle never answered before.
    AudioHandle takeHandle() {
        AudioHandle handle = nextHandle_++;
        if (nextHandle_ == 0)
            nextHandle_ = 1;
        return handle;
    }
    /// Pauses one channel (-1: every channel that plays), remembering it ourselves.
    void pauseChannel(int channel);
    void resumeChannel(int channel);

    bool audioStarted_ = false;
    bool mixerOpen_ = false;
    Mix_Music* music_ = nullptr;
    int musicLoops_ = 0;
    // Effects decoded on first use and kept, by full path; null for a file that failed.
    std::map<std::string, Mix_Chunk*> chunks_;
    // The handle each channel plays, 0 when it played nothing yet.
    std::vector<AudioHandle> channelHandles_;
    // Whether each channel is paused by us. SDL_mixer's own flag is the tick count of the
    // pause, so a pause while SDL_GetTicks() is 0 is lost: we keep ours and apply it again.
    std::vector<bool> channelPaused_;
    AudioHandle nextHandle_ = 1;
    // The music asked for while no device is open (muted from the start).
    std::string closedMusic_;
    bool closedMusicLoops_ = false;
    bool closedMusicPaused_ = false;
};

bool SdlAudio::open() {
    quietAlsaLibrary();
    // Started once: a device that failed is tried again each time sound is switched on.
    if (!audioStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            reportNoDevice(SDL_GetError());
            return false;
        }
        audioStarted_ = true;
        int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        int loaded = Mix_Init(wanted);
        if ((loaded & wanted) != wanted)
            log("audio: SDL2_mixer lacks a decoder (MP3 %s, OGG %s): %s",
                (loaded & MIX_INIT_MP3) ? "yes" : "no", (loaded & MIX_INIT_OGG) ? "yes" : "no",
                Mix_GetError());
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        reportNoDevice(Mix_GetError());
        return false;
    }
    mixerOpen_ = true;
    // Mix_Pause stores SDL_GetTicks() as its paused flag and ignores a pause at tick 0: let
    // the first millisecond pass before anything can be paused.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    int channels = Mix_AllocateChannels(kFirstChannels);
    channelHandles_.assign(static_cast<size_t>(channels), 0);
    channelPaused_.assign(static_cast<size_t>(channels), false);
    applyVolumes();
    return true;
}

SdlAudio::~SdlAudio() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_ != nullptr)
            Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_)
            if (chunk != nullptr)
                Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (audioStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::applyVolumes() {
    Mix_VolumeMusic(mixerVolume(musicVolume_, muted_));
    Mix_Volume(-1, mixerVolume(effectsVolume_, muted_));
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    std::string path = resolve(file);
    if (path.empty())
        return;
    if (!mixerOpen_) { // muted, no device yet: started when sound is switched on
        closedMusic_ = file;
        closedMusicLoops_ = loop;
        closedMusicPaused_ = false;
        return;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        reportUnplayable(file, Mix_GetError());
        return;
    }
    stopMusic();
    music_ = music;
    musicLoops_ = loop ? -1 : 0;
    if (Mix_PlayMusic(music_, musicLoops_) != 0)
        reportUnplayable(file, Mix_GetError());
    Mix_VolumeMusic(mixerVolume(musicVolume_, muted_));
}

void SdlAudio::stopMusic() {
    closedMusic_.clear();
    if (music_ == nullptr)
        return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlAudio::rewindMusic() {
    if (music_ == nullptr)
        return;
    if (Mix_PlayingMusic() != 0)
        Mix_RewindMusic();
    else if (Mix_PlayMusic(music_, musicLoops_) != 0)
        log("audio: cannot restart the music: %s", Mix_GetError());
}

void SdlAudio::pauseMusic() {
    closedMusicPaused_ = true;
    if (music_ != nullptr)
        Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    closedMusicPaused_ = false;
    if (music_ != nullptr)
        Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (mixerOpen_)
        Mix_VolumeMusic(mixerVolume(musicVolume_, muted_));
}

AudioHandle SdlAudio::playEffect(const std::string& file) {
    std::string path = resolve(file);
    if (path.empty())
        return 0;
    if (!mixerOpen_) // muted from the start, no device: a silent effect that ends at once
        return takeHandle();
    auto [it, fresh] = chunks_.try_emplace(path, nullptr);
    if (fresh) {
        it->second = Mix_LoadWAV(path.c_str());
        if (it->second == nullptr)
            reportUnplayable(file, Mix_GetError());
    }
    if (it->second == nullptr)
        return 0;

    int channel = Mix_PlayChannel(-1, it->second, 0);
    if (channel < 0 && static_cast<int>(channelHandles_.size()) < kMaxChannels) {
        // Every channel is busy: add more and try once again.
        int count = Mix_AllocateChannels(static_cast<int>(channelHandles_.size()) * 2);
        channelHandles_.resize(static_cast<size_t>(count), 0);
        channelPaused_.resize(static_cast<size_t>(count), false);
        Mix_Volume(-1, mixerVolume(effectsVolume_, muted_));
        channel = Mix_PlayChannel(-1, it->second, 0);
    }
    if (channel < 0) {
        logOnce("audio-channels", "audio: all %d channels are busy; effects are dropped",
                static_cast<int>(channelHandles_.size()));
        return 0;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_, muted_));
    AudioHandle handle = takeHandle();
    channelHandles_[static_cast<size_t>(channel)] = handle;
    channelPaused_[static_cast<size_t>(channel)] = false;
    return handle;
}

int SdlAudio::channelOf(AudioHandle handle) const {
    if (handle == 0)
        return -1;
    for (size_t channel = 0; channel < channelHandles_.size(); ++channel)
        if (channelHandles_[channel] == handle)
            return Mix_Playing(static_cast<int>(channel)) != 0 ? static_cast<int>(channel) : -1;
    return -1;
}

void SdlAudio::stopEffect(AudioHandle handle) {
    if (int channel = channelOf(handle); channel >= 0) {
        Mix_HaltChannel(channel);
        channelPaused_[static_cast<size_t>(channel)] = false;
    }
}

void SdlAudio::pauseChannel(int channel) {
    if (channel >= 0) {
        channelPaused_[static_cast<size_t>(channel)] = true;
        Mix_Pause(channel);
        if (Mix_Paused(channel) == 0) // the tick counter wrapped to 0: try once more
            Mix_Pause(channel);
        return;
    }
    for (size_t c = 0; c < channelPaused_.size(); ++c)
        if (Mix_Playing(static_cast<int>(c)) != 0)
            pauseChannel(static_cast<int>(c));
}

void SdlAudio::resumeChannel(int channel) {
    if (channel >= 0) {
        channelPaused_[static_cast<size_t>(channel)] = false;
        Mix_Resume(channel);
        return;
    }
    for (size_t c = 0; c < channelPaused_.size(); ++c)
        if (channelPaused_[c])
            resumeChannel(static_cast<int>(c));
}

void SdlAudio::pauseEffect(AudioHandle handle) {
    if (int channel = channelOf(handle); channel >= 0)
        pauseChannel(channel);
}

void SdlAudio::resumeEffect(AudioHandle handle) {
    if (int channel = channelOf(handle); channel >= 0)
        resumeChannel(channel);
}

bool SdlAudio::isEffectPlaying(AudioHandle handle) const {
    int channel = channelOf(handle);
    return channel >= 0 && !channelPaused_[static_cast<size_t>(channel)];
}

void SdlAudio::stopAllEffects() {
    if (mixerOpen_)
        Mix_HaltChannel(-1);
    channelPaused_.assign(channelPaused_.size(), false);
}

void SdlAudio::pauseAllEffects() {
    pauseChannel(-1);
}

void SdlAudio::resumeAllEffects() {
    resumeChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    if (mixerOpen_)
        Mix_Volume(-1, mixerVolume(effectsVolume_, muted_));
}

void SdlAudio::setMuted(bool muted) {
    muted_ = muted;
    if (mixerOpen_) {
        applyVolumes();
        return;
    }
    if (muted || !open())
        return;
    // Sound switched on for the first time: the music asked for meanwhile starts now.
    if (!closedMusic_.empty()) {
        std::string file = std::exchange(closedMusic_, {});
        bool paused = closedMusicPaused_;
        playMusic(file, closedMusicLoops_);
        if (paused)
            pauseMusic();
    }
}

} // namespace

std::unique_ptr<AudioEngine> createAudio(bool muted) {
    auto audio = std::make_unique<SdlAudio>();
    if (muted) {
        audio->setMuted(true); // no device until sound is switched on
        return audio;
    }
    if (!audio->open())
        return nullptr;
    return audio;
}

} // namespace eng::sdl
