// A bot run recorded through the input router's observer and replayed by the built program:
// the replay ends in the state the bot's run ended in, on the same last frame whether every
// frame is drawn or only the last.

#include "app/DeviceDate.h"
#include "engine/Image.h"
#include "engine/InputRouter.h"
#include "host/desktop/GameStateHash.h"
#include "host/desktop/InputRecording.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(BotReplayTest, ABotRunReplaysToTheStateItEndedIn) {
    char pattern[] = "/tmp/bulwark-bot-replay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    InputRecording recording;
    recording.date = {2026, 6, 15};
    // Set before the host exists and written into the recording, so the bot's run and its replay
    // play on the same day.
    setDeviceDateOverride(recording.date);
    std::string botState;
    {
        bot::BotHost host;
        // Each event is stamped with the number of frames the host has run so far. The lambda
        // refers to the host and the recording by reference, so it is taken off again before the
        // host's scope ends.
        eng::InputRouter::setObserver([&](eng::InputEvent::Type type, int id, const eng::Vec2& p) {
            recording.events.push_back({static_cast<int>(host.frames()), type, id, p});
        });
        bot::Player player(host);
        const bot::LevelResult result = player.attempt(1, 1);
        EXPECT_TRUE(result.won);
        // The frame count and the hash are taken together, while the host still lives: the replay
        // is compared after exactly this many frames.
        recording.frames = static_cast<int>(host.frames());
        botState = gameStateHashText();
        eng::InputRouter::setObserver({});
    }
    clearDeviceDateOverride();
    ASSERT_FALSE(recording.events.empty());
    std::string error;
    ASSERT_TRUE(writeRecording(dir + "/bot.rec", recording, error)) << error;

    // Replayed drawing every frame and drawing only the last: the game runs the same.
    eng::Image last[2];
    // Both passes write the same out.txt and last.png, so each pass reads its results before the
    // next one overwrites them.
    for (int drawAll = 0; drawAll < 2; ++drawAll) {
        SCOPED_TRACE(drawAll ? "--draw-all" : "drawn when looked at");
        const std::string out = dir + "/out.txt", shot = dir + "/last.png";
        const std::string command = std::string("'") + BULWARK_PROGRAM +
                                    "' --headless --mute --replay '" + dir + "/bot.rec'" +
                                    (drawAll ? " --draw-all" : "") + " --screenshot '" + shot +
                                    "' >'" + out + "' 2>'" + dir + "/err.txt'";
        const int raw = std::system(command.c_str());
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << text;
        // The last "state " counts, should the word occur earlier in the output. Its six
        // characters are skipped and the 16 after them are the hash.
        const std::size_t at = text.rfind("state ");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at + 6, 16), botState)
            << "the replay of " << recording.events.size() << " events over " << recording.frames
            << " frames ended elsewhere";
        ASSERT_TRUE(eng::Image::loadFile(shot, last[drawAll]));
    }
    EXPECT_EQ(last[0].width, 800);
    // Compares the whole pixel buffers, so a single differing byte fails the test.
    EXPECT_TRUE(last[0].rgba == last[1].rgba) << "the last frames differ";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace
