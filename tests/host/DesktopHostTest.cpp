// The desktop host bridge: the quit request asks before it ends the loop; headless it is
// only recorded.

#include "host/desktop/DesktopHost.h"

#include "app/HostBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { headless_.run(eng::Scene::create()); }
    void TearDown() override { setHostBridge(nullptr); }

    Headless headless_;
};

TEST_F(DesktopHostTest, HeadlessQuitIsRecordedAndTheGameGoesOn) {
    DesktopHost host;
    setHostBridge(&host);
    QuitGame(0);
    headless_.step();
    EXPECT_EQ(host.quitRequests(), std::vector<int>{0});
    EXPECT_FALSE(eng::Director::getInstance()->hasEnded());
}

TEST_F(DesktopHostTest, QuitAsksAndEndsTheLoopOnlyOnYes) {
    std::vector<std::string> asked;
    bool answer = false;
    DesktopHost host([&](const std::string&, const std::string& question) {
        asked.push_back(question);
        return answer;
    });
    setHostBridge(&host);

    QuitGame(0);
    headless_.step();
    EXPECT_FALSE(eng::Director::getInstance()->hasEnded());

    answer = true;
    QuitGame(0);
    headless_.step();
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(host.quitRequests(), (std::vector<int>{0, 0}));
}

TEST_F(DesktopHostTest, EventCodesAreLoggedAndTheOtherCallsDoNothing) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    DesktopHost host(nullptr, false);
    setHostBridge(&host);
    setSMS(203);
    setSMS(208);
    MoreGames();
    showTipDialog("a", "b");
    const int music = isMusicOnJNI();
    eng::setLogSink(nullptr);

    EXPECT_EQ(music, 0);
    EXPECT_EQ(host.smsCodes(), (std::vector<int>{203, 208}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("203"), std::string::npos);
    EXPECT_TRUE(host.quitRequests().empty());
}

TEST(HostBridge, WithoutAHostTheWrappersDoNothing) {
    setHostBridge(nullptr);
    setSMS(202);
    QuitGame(0);
    MoreGames();
    showTipDialog(nullptr, nullptr);
    EXPECT_EQ(isMusicOnJNI(), 0);
}

} // namespace
