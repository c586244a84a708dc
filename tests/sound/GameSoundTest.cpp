// GameSound and gSoundCreat, checked through the recording audio back end.

#include "sound/GameSound.h"
#include "sound/SoundSwitches.h"

#include "app/GameData.h"
#include "engine/AudioEngine.h"
#include "engine/AudioRecorder.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Op = eng::AudioCall::Op;

// Before any screen switches them, music and effects are on and battle sounds not silenced.
// (First in this file: the fixture below sets the switches itself.)
TEST(SoundSwitches, AreOnAtLoad) {
    // These switches are globals of the process, so the check holds only while no test run earlier
    // in the same process has written to them.
    EXPECT_EQ(music_on_off, 1);
    EXPECT_EQ(sound_on_off, 1);
    EXPECT_EQ(MOUNT_SOUND, 0);
}

// Gives each test a fresh recorder installed as the audio engine, so a test calls the static
// GameSound functions and then reads what reached the engine from the recorder.
class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto recorder = std::make_unique<eng::AudioRecorder>();
        recorder->setRequireFiles(false); // no content here: any name plays
        // The raw pointer has to be taken before the move: from the next line on the engine owns
        // the recorder, and the pointer is good only until TearDown destroys that instance.
        recorder_ = recorder.get();
        eng::AudioEngine::setInstance(std::move(recorder));
        // The switches outlive a test, so they are set again each time; the gating test, for one,
        // ends with MOUNT_SOUND at 1, which would mute the battle sounds of the next test.
        music_on_off = 1;
        sound_on_off = 1;
        MOUNT_SOUND = 0;
        // Without search paths a name is recorded just as it was asked for, which the comparisons
        // with bare names such as "dead_3.mp3" rely on.
        eng::FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override { eng::AudioEngine::destroyInstance(); }

    /// The files of the recorded calls of one kind, oldest first.
    std::vector<std::string> files(Op op) const {
        std::vector<std::string> out;
        for (const eng::AudioCall& call : recorder_->calls()) {
            if (call.op == op) {
                out.push_back(call.file);
            }
        }
        return out;
    }

    eng::AudioRecorder* recorder_ = nullptr;
};

TEST_F(GameSoundTest, MusicPlayNeverReplacesARunningTrack) {
    GameSound::MusicPlay(0, true);
    // Asked for while track 0 runs, this call is dropped: it neither switches the track nor
    // reaches the recorder.
    GameSound::MusicPlay(1, true);
    EXPECT_EQ(recorder_->currentMusic(), "sound/gamebg.mp3");
    EXPECT_EQ(files(Op::PlayMusic), std::vector<std::string>{"sound/gamebg.mp3"});
    // Stops the test here if nothing was recorded, as front() on an empty list is undefined.
    ASSERT_FALSE(recorder_->calls().empty());
    EXPECT_TRUE(recorder_->calls().front().flag); // looping

    GameSound::StopMusic();
    EXPECT_FALSE(GameSound::getPlaySound());
    // The same id that was refused above now plays, so it was the running track that blocked it
    // and not the id.
    GameSound::MusicPlay(1, false);
    EXPECT_EQ(recorder_->currentMusic(), "npcfire6.mp3");
    EXPECT_TRUE(GameSound::getPlaySound());
}

TEST_F(GameSoundTest, MusicNeedsItsSwitchAndAnId) {
    music_on_off = 0;
    GameSound::MusicPlay(0, true);
    // The switch goes back on first; otherwise it would block the next two calls and they would
    // say nothing about ids out of range.
    music_on_off = 1;
    GameSound::MusicPlay(5, true);
    GameSound::MusicPlay(-1, true);
    EXPECT_TRUE(files(Op::PlayMusic).empty());
    EXPECT_FALSE(GameSound::getPlaySound());
}

TEST_F(GameSoundTest, SwitchesGateEffectsAndBattleSoundsApart) {
    struct Case {
        uint8_t sound, mount;
        bool tableEffect, battleSound;
    };
    // All four combinations: sound_on_off gates only the table effects, and MOUNT_SOUND, where 1
    // means silent, gates only gSoundCreat. With 0 and 0, PlayEddects answers 0 and "dead_3.mp3"
    // is the one file recorded.
    for (Case c : {Case{1, 0, true, true}, Case{0, 0, false, true}, Case{0, 1, false, false},
                   Case{1, 1, true, false}}) {
        sound_on_off = c.sound;
        MOUNT_SOUND = c.mount;
        // Drops the calls of the previous round, so that the list compared below belongs to this
        // case alone.
        recorder_->clearCalls();
        const unsigned handle = GameSound::PlayEddects(0);
        gSoundCreat("dead_", 3);
        const auto played = files(Op::PlayEffect);
        const std::vector<std::string> expected = [&] {
            std::vector<std::string> v;
            if (c.tableEffect) {
                v.push_back("sound/sure2.ogg");
            }
            if (c.battleSound) {
                v.push_back("dead_3.mp3");
            }
            return v;
        }();
        EXPECT_EQ(played, expected)
            << "sound_on_off " << int(c.sound) << " MOUNT_SOUND " << int(c.mount);
        EXPECT_EQ(handle != 0, c.tableEffect);
    }
}

TEST_F(GameSoundTest, EffectTableAndItsRange) {
    // The position in this list is the effect id, 0 to 21, so the order matters and the repeated
    // name at 1 and 2 is two separate ids.
    const std::vector<std::string> table = {
        "sound/sure2.ogg",    "sound/zhuangbei.ogg",  "sound/zhuangbei.ogg",  "sound/gun_ak.ogg",
        "sound/xingxing.ogg", "sound/jinbi.ogg",      "sound/get_button.ogg", "sound/get_sm.ogg",
        "sound/get_back.ogg", "sound/starPickup.mp3", "shangdan_0.mp3",       "npcfire1.mp3",
        "npcfire2.mp3",       "npcfire3.mp3",         "npcfire4.mp3",         "npcfire0.mp3",
        "npcfire5.mp3",       "npcfire8.mp3",         "dead_0.mp3",           "dead_3.mp3",
        "dead_5.mp3",         "baozha_0.mp3",
    };
    for (int id = 0; id < static_cast<int>(table.size()); ++id) {
        GameSound::PlayEddects(id);
    }
    // Ids 22 and 49 are in range but have no file, so each still makes an engine call with an
    // empty name. 50 and -1 are out of range and make none, which leaves 22 + 2 = 24 recorded
    // calls.
    GameSound::PlayEddects(22);
    GameSound::PlayEddects(49); // an empty slot hands an empty name on
    EXPECT_EQ(GameSound::PlayEddects(50), 0u);
    EXPECT_EQ(GameSound::PlayEddects(-1), 0u);
    std::vector<std::string> expected = table;
    expected.insert(expected.end(), {"", ""});
    EXPECT_EQ(files(Op::PlayEffect), expected);
}

TEST_F(GameSoundTest, IndexedPauseAndResumeKeepTheEffect) {
    const unsigned h = GameSound::PlayEddects(3);
    ASSERT_NE(h, 0u);
    // Despite its name this pauses the one effect: the handle stays valid, and ToPlayEddects
    // resumes it below.
    GameSound::StopIndexEddects(h);
    EXPECT_TRUE(recorder_->isEffectPaused(h));
    EXPECT_EQ(recorder_->activeEffects(), 1u); // paused, not stopped
    GameSound::ToPlayEddects(h);
    EXPECT_FALSE(recorder_->isEffectPaused(h));
    EXPECT_TRUE(recorder_->isEffectPlaying(h));

    GameSound::PauseAllEddects();
    EXPECT_TRUE(recorder_->isEffectPaused(h));
    GameSound::ToPlayAllEddects();
    EXPECT_TRUE(recorder_->isEffectPlaying(h));
    // Unlike the pause above, this ends the effects, and the active count falls from 1 to 0.
    GameSound::StopAllEddects();
    EXPECT_EQ(recorder_->activeEffects(), 0u);
}

TEST_F(GameSoundTest, VolumesAndRewindReachTheEngine) {
    GameSound::setSoundMax(0.25f);
    GameSound::setEffectsMax(0.5f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(eng::AudioEngine::getInstance()->getEffectsVolume(), 0.5f);
    GameSound::MusicPlay(0, true);
    GameSound::ToPlayBack();
    GameSound::StopSound();
    std::vector<Op> ops;
    for (const auto& call : recorder_->calls()) {
        ops.push_back(call.op);
    }
    // The whole list is compared in order, so a missing, extra or swapped engine call fails.
    // ToPlayBack shows up as a rewind and StopSound as a music stop.
    EXPECT_EQ(ops, (std::vector<Op>{Op::MusicVolume, Op::EffectsVolume, Op::PlayMusic,
                                    Op::RewindMusic, Op::StopMusic}));
}

TEST_F(GameSoundTest, BattleSoundIsFoundThroughTheSearchPath) {
    namespace fs = std::filesystem;
    const bulwark::test::TempFolder folder("bulwark-sound");
    const fs::path& dir = folder.path();
    std::ofstream(dir / "hitbox_2.mp3") << "x";
    eng::FileUtils::getInstance()->setSearchPaths({dir.string()});

    gSoundCreat("hitbox_", 2);
    // The recorder sees the full path and not the bare name, which shows that the file was looked
    // up in the search path.
    EXPECT_EQ(files(Op::PlayEffect), std::vector<std::string>{(dir / "hitbox_2.mp3").string()});
    eng::FileUtils::getInstance()->setSearchPaths({});
}

TEST_F(GameSoundTest, BattleSoundNameLongerThanItsBufferIsRefused) {
    std::vector<std::string> logged;
    // The sink holds a reference to the local vector, so it is taken out again before the checks,
    // where a failing ASSERT would leave the function early.
    eng::setLogSink([&](const std::string& line) { logged.push_back(line); });
    gSoundCreat("bosszhishengji_", 1234567890); // 15 + 10 + 4 = 29 characters: fits
    const std::string longPrefix(25, 'p');      // 25 + 3 + 4 = 32: one too many
    gSoundCreat(longPrefix.c_str(), 123);
    gSoundCreat(longPrefix.c_str(), 12); // 31: fits exactly
    eng::setLogSink(nullptr);
    // The name that is too long is dropped whole and not played cut short, and the shorter one
    // after it still plays.
    EXPECT_EQ(files(Op::PlayEffect),
              (std::vector<std::string>{"bosszhishengji_1234567890.mp3", longPrefix + "12.mp3"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(longPrefix + "123.mp3"), std::string::npos) << logged[0];
}

TEST_F(GameSoundTest, SwitchingOffSilencesEverythingAndOnBringsTheMusicBack) {
    const unsigned h = GameSound::PlayEddects(3);
    ASSERT_NE(h, 0u);
    switchSoundOff();
    EXPECT_EQ(music_on_off, 0);
    EXPECT_EQ(sound_on_off, 0);
    EXPECT_EQ(MOUNT_SOUND, 1);
    EXPECT_FALSE(GameSound::getPlaySound());
    EXPECT_EQ(recorder_->activeEffects(), 0u);
    // Clears the calls made so far, so that the checks below see only what was asked for while the
    // sound was off.
    recorder_->clearCalls();
    EXPECT_EQ(GameSound::PlayEddects(0), 0u);
    gSoundCreat("dead_", 3);
    GameSound::MusicPlay(0, true);
    EXPECT_TRUE(files(Op::PlayEffect).empty());
    EXPECT_TRUE(files(Op::PlayMusic).empty());

    switchSoundOn();
    EXPECT_EQ(music_on_off, 1);
    EXPECT_EQ(sound_on_off, 1);
    EXPECT_EQ(MOUNT_SOUND, 0);
    // The calls made while off left no trace, so this single entry comes from switchSoundOn
    // itself, which starts track 0 even though no music was playing before the switch-off.
    EXPECT_EQ(files(Op::PlayMusic), std::vector<std::string>{"sound/gamebg.mp3"});
    EXPECT_NE(GameSound::PlayEddects(0), 0u);
}

} // namespace
