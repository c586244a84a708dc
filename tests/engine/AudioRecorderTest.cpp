/*
 * Exercises the audio engine that records calls instead of making sound. The fixture points the
 * global file search at a temporary folder and captures log lines, so the tests can check three
 * things for each request: the recorded call, the playing state reported afterwards and what was
 * logged. The first tests use a recorder of their own, while the last two go through the
 * AudioEngine singleton. Search paths, log sink and singleton are shared by the whole process, so
 * the fixture puts them back after each test.
 */
#include "engine/AudioRecorder.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using eng::AudioEngine;
using eng::AudioRecorder;
using testing::ElementsAre;

namespace {

// Turns the recorded calls into text, one line each in call order, so that a whole session can be
// compared in a single expectation.
std::vector<std::string> describe(const AudioRecorder& recorder) {
    std::vector<std::string> lines;
    for (const auto& call : recorder.calls())
        lines.push_back(eng::toString(call));
    return lines;
}

// A content folder with two (empty) sound files; the recorder only checks that they exist.
class AudioRecorderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the string must be writable and afterwards
        // holds the real folder name.
        std::string pattern = testing::TempDir() + "audio-recorder-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directories(folder_ / "sound");
        // The temporary stream closes at the end of the statement, so the file is on disk before
        // the test body looks for it.
        std::ofstream(folder_ / "sound/gamebg.mp3").put('\0');
        std::ofstream(folder_ / "sound/sure2.ogg").put('\0');
        // The search paths belong to a singleton, so they are kept here for TearDown to restore.
        savedPaths_ = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->setSearchPaths({folder_.string()});
        // Clears the once-only state, so a message an earlier test caused can be logged and
        // counted again.
        eng::resetLogOnce();
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this, so it must be gone before the fixture is destroyed.
        eng::setLogSink({});
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        // Drops the shared engine, so a mute or volume set by one test does not reach the next.
        AudioEngine::destroyInstance();
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::vector<std::string> savedPaths_;
    // Filled by the log sink; tests use its size to prove that something was logged once or not at
    // all.
    std::vector<std::string> log_;
};

TEST_F(AudioRecorderTest, RecordsEveryCallInOrderWithHandles) {
    AudioRecorder audio;
    audio.playMusic("sound/gamebg.mp3", true);
    audio.setMusicVolume(0.5f);
    audio.pauseMusic();
    audio.resumeMusic();
    // The same file is played twice to show that a handle stands for one playback, not for a file.
    eng::AudioHandle first = audio.playEffect("sound/sure2.ogg");
    eng::AudioHandle second = audio.playEffect("sound/sure2.ogg");
    audio.pauseEffect(first);
    audio.resumeEffect(first);
    audio.stopEffect(second);
    audio.setEffectsVolume(0.25f);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.rewindMusic();
    audio.stopMusic();

    // 0 is the handle of an effect that did not start.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // The expected lines are built from the handles actually returned, so the test does not depend
    // on how they are numbered.
    EXPECT_THAT(describe(audio),
                ElementsAre("playMusic sound/gamebg.mp3 loop", "setMusicVolume 0.5", "pauseMusic",
                            "resumeMusic", "playEffect sound/sure2.ogg -> " + std::to_string(first),
                            "playEffect sound/sure2.ogg -> " + std::to_string(second),
                            "pauseEffect " + std::to_string(first),
                            "resumeEffect " + std::to_string(first),
                            "stopEffect " + std::to_string(second), "setEffectsVolume 0.25",
                            "pauseAllEffects", "resumeAllEffects", "stopAllEffects", "rewindMusic",
                            "stopMusic"));
    EXPECT_TRUE(log_.empty());
}

TEST_F(AudioRecorderTest, TracksWhatWouldBePlaying) {
    AudioRecorder audio;
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic("sound/gamebg.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "sound/gamebg.mp3");
    audio.pauseMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_TRUE(audio.isMusicPlaying()) << "paused music still counts as playing";
    audio.resumeMusic();
    EXPECT_FALSE(audio.isMusicPaused());

    eng::AudioHandle a = audio.playEffect("sound/sure2.ogg");
    eng::AudioHandle b = audio.playEffect("sound/sure2.ogg");
    // Pausing one playback must leave the other one of the same file running.
    audio.pauseEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPaused(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.resumeEffect(a);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.pauseAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_FALSE(audio.isEffectPlaying(b));
    audio.resumeAllEffects();
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    audio.resumeEffect(a); // a stopped effect does not come back
    EXPECT_FALSE(audio.isEffectPlaying(a));
    // Only b is left: it was resumed with the rest, while a was stopped for good.
    EXPECT_EQ(audio.activeEffects(), 1u);
    audio.stopAllEffects();
    EXPECT_EQ(audio.activeEffects(), 0u);
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(AudioRecorderTest, MissingFilePlaysNothingAndIsLoggedOnce) {
    AudioRecorder audio;
    // Real music goes first, so the failed request after it has something it could wrongly
    // replace.
    audio.playMusic("sound/gamebg.mp3", true);
    audio.playMusic("sound/nothere.mp3", true);
    EXPECT_EQ(audio.currentMusic(), "sound/gamebg.mp3") << "a missing track changes nothing";
    EXPECT_EQ(audio.playEffect("nothere.ogg"), 0u);
    EXPECT_EQ(audio.playEffect("nothere.ogg"), 0u);
    EXPECT_EQ(audio.playEffect(""), 0u); // an empty slot of the game's sound table
    EXPECT_EQ(audio.activeEffects(), 0u);
    // Two plays of nothere.ogg share one line. This is an ASSERT because the next checks index
    // into the log.
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_THAT(log_[0], testing::HasSubstr("sound/nothere.mp3"));
    EXPECT_THAT(log_[1], testing::HasSubstr("nothere.ogg"));
    // Failed requests are recorded too: call 0 is the music that was found, call 1 the missing
    // track and call 2 the first nothere.ogg.
    EXPECT_FALSE(audio.calls()[1].found);
    EXPECT_EQ(eng::toString(audio.calls()[2]), "playEffect nothere.ogg -> 0 (missing)");

    // Tests without content may let any name play.
    audio.setRequireFiles(false);
    eng::AudioHandle handle = audio.playEffect("made/up.ogg");
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(audio.isEffectPlaying(handle));
    // Still 3, so the made-up name played without a complaint.
    EXPECT_EQ(log_.size(), 3u);
}

TEST_F(AudioRecorderTest, VolumesAreClampedAndMuteKeepsThem) {
    AudioEngine* audio = AudioEngine::start(eng::AudioBackendKind::Recording, /*muted=*/true);
    // Starting the recording back end makes the recorder the shared engine, so both pointers must
    // agree.
    ASSERT_EQ(audio, AudioRecorder::shared());
    EXPECT_TRUE(audio->isMuted());
    // Pairs of volume given and volume kept: -1 becomes 0, 2 becomes 1, and NaN becomes 0. NaN
    // needs its own case because it compares false with everything and can slip through an
    // ordinary range check.
    const std::vector<std::pair<float, float>> cases = {
        {0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.0f}, {1.0f, 1.0f}};
    for (auto [given, kept] : cases) {
        audio->setMusicVolume(given);
        audio->setEffectsVolume(given);
        // Exact comparison is fine here, as 0, 0.5 and 1 have exact float values.
        EXPECT_EQ(audio->getMusicVolume(), kept) << given;
        EXPECT_EQ(audio->getEffectsVolume(), kept) << given;
    }
    EXPECT_TRUE(audio->isMuted()) << "a screen setting full volume does not undo --mute";
}

TEST_F(AudioRecorderTest, SharedEngineIsARecorderUntilABackEndIsStarted) {
    // Removes any engine left over, so the getInstance call below has to create the default one.
    AudioEngine::destroyInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->kind(), eng::AudioBackendKind::Recording);
    EXPECT_EQ(AudioRecorder::shared(), audio);
    EXPECT_FALSE(audio->isMuted());
    EXPECT_EQ(audio->getMusicVolume(), 1.0f);
}

} // namespace
