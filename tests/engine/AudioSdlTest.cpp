// The SDL2_mixer back end with real MP3 and OGG files, encoded here by Debian's lame and
// oggenc, played through SDL's dummy audio driver (which consumes sound in real time).
#include "engine/AudioEngine.h"

#include "engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using eng::AudioEngine;
using testing::HasSubstr;

namespace {

constexpr int kRate = 44100;
// The length of the tone. The sleeps of 400 and 600 ms in the tests are chosen to outlast it, so
// change them together.
constexpr double kSeconds = 0.25;

// A mono 16-bit WAV file holding a sine tone.
void writeWav(const fs::path& path) {
    // 44100 * 0.25 = 11025 frames, which at two bytes each make 22050 data bytes.
    const uint32_t frames = static_cast<uint32_t>(kRate * kSeconds);
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian. Writing them byte by byte, lowest first, gives the same file
    // whatever the byte order of the host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes - 8 = 36, plus the data,
    // 22086 here.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The size of the format fields that follow, up to the bits per sample.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second: 44100 frames of 2 bytes. The next two values are the bytes per frame and
    // the bits per sample.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A 440 Hz tone with a peak of 8000, well inside the 16-bit limit of 32767. The value goes
    // through int16_t first because converting a negative double straight to an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / kRate))));
}

// Waits up to limit for the condition; answers whether it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so it is tried at least once even with a limit of zero.
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The sound files are made once for the whole suite because encoding runs external programs, while
// each test gets a freshly started engine and an empty log.
class AudioSdlTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = testing::TempDir() + "audio-sdl-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Must be set before mp3() and ogg() are called, since both build their paths from it.
        folder_ = pattern;
        writeWav(folder_ / "tone.wav");
        std::string wav = (folder_ / "tone.wav").string();
        // The single quotes keep a path with spaces together as one shell argument. A result other
        // than 0 means the encoder is absent or failed, and the suite cannot go on without its
        // files.
        ASSERT_EQ(std::system(("lame --quiet '" + wav + "' '" + mp3() + "'").c_str()), 0)
            << "needs Debian's lame (scripts/deps)";
        ASSERT_EQ(std::system(("oggenc --quiet '" + wav + "' -o '" + ogg() + "'").c_str()), 0)
            << "needs Debian's oggenc, package vorbis-tools (scripts/deps)";
        // A file that exists but cannot be decoded, to test a different failure from a missing
        // one.
        std::ofstream(folder_ / "garbage.ogg") << "this is not a sound";
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    void SetUp() override {
        // Must come before the engine starts, because SDL reads the variable when it picks its
        // audio driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1); // never make noise in tests
        eng::resetLogOnce();
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
        audio_ = AudioEngine::start(eng::AudioBackendKind::Sdl);
        // Stops the test if another back end answers, since the checks would then say nothing
        // about SDL. The log is printed to show why.
        ASSERT_EQ(audio_->kind(), eng::AudioBackendKind::Sdl) << testing::PrintToString(log_);
    }
    void TearDown() override {
        // The engine goes first, while the sink is still in place, so the sink outlives anything
        // that could log during shutdown.
        AudioEngine::destroyInstance();
        eng::setLogSink({});
    }

    static std::string mp3() { return (folder_ / "tone.mp3").string(); }
    static std::string ogg() { return (folder_ / "tone.ogg").string(); }

    // Static, because SetUpTestSuite runs before any fixture object exists and all tests share the
    // files.
    static fs::path folder_;
    // Not owned: the pointer is valid until destroyInstance or the next start, so a test that
    // restarts the engine must assign it again.
    AudioEngine* audio_ = nullptr;
    std::vector<std::string> log_;
};

fs::path AudioSdlTest::folder_;

TEST_F(AudioSdlTest, EffectsPlayPauseResumeAndEnd) {
    for (const std::string& file : {mp3(), ogg()}) {
        SCOPED_TRACE(file);
        eng::AudioHandle handle = audio_->playEffect(file);
        ASSERT_NE(handle, 0u) << testing::PrintToString(log_);
        EXPECT_TRUE(audio_->isEffectPlaying(handle));
        audio_->pauseEffect(handle);
        EXPECT_FALSE(audio_->isEffectPlaying(handle));
        // Longer than the 0.25 s tone, so an effect that went on running while paused would be
        // over by now and fail the check after the resume.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        audio_->resumeEffect(handle); // a paused effect waits where it was
        EXPECT_TRUE(audio_->isEffectPlaying(handle));
        // The long limit only matters on failure, as the wait returns within about 10 ms of the
        // effect ending.
        EXPECT_TRUE(waitFor([&] { return !audio_->isEffectPlaying(handle); },
                            std::chrono::milliseconds(20000)))
            << "the effect never ended: is the dummy driver consuming sound?";
    }
    EXPECT_TRUE(log_.empty()) << testing::PrintToString(log_);
}

TEST_F(AudioSdlTest, StaleHandleDoesNotReachALaterEffect) {
    eng::AudioHandle first = audio_->playEffect(ogg());
    audio_->stopEffect(first);
    EXPECT_FALSE(audio_->isEffectPlaying(first));
    eng::AudioHandle second = audio_->playEffect(ogg()); // most likely on the same channel
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // The old handle must do nothing here. If a handle were just a channel number, these two calls
    // would hit the second effect.
    audio_->stopEffect(first);
    audio_->pauseEffect(first);
    EXPECT_TRUE(audio_->isEffectPlaying(second));
    // The calls for all effects take no handle, so they do reach the second one.
    audio_->pauseAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(second));
    audio_->resumeAllEffects();
    EXPECT_TRUE(audio_->isEffectPlaying(second));
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(second));
}

TEST_F(AudioSdlTest, MoreEffectsThanChannelsStillPlay) {
    std::vector<eng::AudioHandle> handles;
    // SDL2_mixer sets up 8 channels by default, far fewer than the 40 effects started here.
    for (int i = 0; i < 40; ++i)
        handles.push_back(audio_->playEffect(mp3()));
    // Checked only after all have started, so an early effect cut off to make room for a later one
    // would show up.
    for (eng::AudioHandle handle : handles)
        EXPECT_TRUE(audio_->isEffectPlaying(handle));
}

TEST_F(AudioSdlTest, MusicPlaysOnceLoopsRewindsAndStops) {
    for (const std::string& file : {mp3(), ogg()}) {
        SCOPED_TRACE(file);
        audio_->playMusic(file, false);
        EXPECT_TRUE(audio_->isMusicPlaying()) << testing::PrintToString(log_);
        audio_->pauseMusic();
        // As with effects, a pause that did not hold would let the music end during this sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(400)); // longer than the tone
        EXPECT_TRUE(audio_->isMusicPlaying()) << "paused music counts as playing";
        audio_->resumeMusic();
        EXPECT_TRUE(
            waitFor([&] { return !audio_->isMusicPlaying(); }, std::chrono::milliseconds(20000)))
            << "music played once never ended";
        audio_->rewindMusic(); // after its end: starts again
        EXPECT_TRUE(audio_->isMusicPlaying());
        // Stopping differs from reaching the end: music that ended by itself can be rewound and
        // starts again, but stopped music cannot.
        audio_->stopMusic();
        EXPECT_FALSE(audio_->isMusicPlaying());
        audio_->rewindMusic(); // released: nothing to rewind
        EXPECT_FALSE(audio_->isMusicPlaying());

        audio_->playMusic(file, true);
        // 600 ms is more than twice the 250 ms tone, so the music has to start over to be still
        // playing.
        std::this_thread::sleep_for(std::chrono::milliseconds(600)); // longer than the tone
        EXPECT_TRUE(audio_->isMusicPlaying()) << "looping music stopped";
        audio_->stopMusic();
    }
    EXPECT_TRUE(log_.empty()) << testing::PrintToString(log_);
}

TEST_F(AudioSdlTest, MissingOrUnreadableFileIsLoggedOnceAndPlaysNothing) {
    const std::string missing = (folder_ / "missing.mp3").string();
    const std::string garbage = (folder_ / "garbage.ogg").string();
    // Good music runs first, so the bad requests below have something they could interrupt.
    audio_->playMusic(ogg(), true);
    // Two rounds of four bad requests make eight failures but only two log lines: one per file,
    // whether it was asked for as an effect or as music.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(audio_->playEffect(missing), 0u);
        EXPECT_EQ(audio_->playEffect(garbage), 0u);
        audio_->playMusic(missing, true);
        audio_->playMusic(garbage, true);
    }
    EXPECT_TRUE(audio_->isMusicPlaying()) << "a bad file leaves the music as it was";
    ASSERT_EQ(log_.size(), 2u) << testing::PrintToString(log_);
    EXPECT_THAT(log_[0], HasSubstr("missing.mp3"));
    EXPECT_THAT(log_[1], HasSubstr("garbage.ogg"));
}

TEST_F(AudioSdlTest, MutedEngineKeepsTheVolumesItIsGiven) {
    // Replaces the unmuted engine that SetUp started, so the old pointer must not be used after
    // this.
    audio_ = AudioEngine::start(eng::AudioBackendKind::Sdl, /*muted=*/true);
    ASSERT_EQ(audio_->kind(), eng::AudioBackendKind::Sdl);
    EXPECT_TRUE(audio_->isMuted());
    // Setting a volume, even the full one, must not end the mute.
    audio_->setMusicVolume(1.0f);
    audio_->setEffectsVolume(0.5f);
    EXPECT_TRUE(audio_->isMuted());
    // Reads back the volume that was set, not the silence that is heard.
    EXPECT_EQ(audio_->getEffectsVolume(), 0.5f);
    EXPECT_NE(audio_->playEffect(ogg()), 0u) << "muted effects still play (silently)";
}

TEST_F(AudioSdlTest, MutedFromTheStartOpensTheDeviceWhenSoundIsSwitchedOn) {
    audio_ = AudioEngine::start(eng::AudioBackendKind::Sdl, /*muted=*/true);
    audio_->playMusic(ogg(), true);
    // Music asked for while muted is reported as playing, so callers need not know about the mute.
    EXPECT_TRUE(audio_->isMusicPlaying());
    // From here on the music really has to play, without a second playMusic call.
    audio_->setMuted(false);
    EXPECT_TRUE(audio_->isMusicPlaying()) << "the music asked for while muted starts";
    eng::AudioHandle handle = audio_->playEffect(ogg());
    EXPECT_TRUE(audio_->isEffectPlaying(handle));
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    // The log also covers the engine from SetUp, so neither start nor the unmuting may have
    // reported a problem.
    EXPECT_TRUE(log_.empty()) << testing::PrintToString(log_);
}

} // namespace
