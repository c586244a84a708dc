// The desktop host bridge: the quit request asks before it ends the loop; headless it is
// only recorded.

#include "host/desktop/DesktopHost.h"

#include "app/HostBridge.h"
#include "engine/ConfirmOverlay.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

class DesktopHostTest : public ::testing::Test {
protected:
    // An empty scene is enough here: it gives the director a running loop, so that a step can
    // carry out an end request.
    void SetUp() override { headless_.run(eng::Scene::create()); }
    // Each test installs a host that lives on its own stack. The global bridge pointer is cleared
    // here so that no later call reaches a host that is gone.
    void TearDown() override { setHostBridge(nullptr); }

    Headless headless_;
};

TEST_F(DesktopHostTest, HeadlessQuitIsRecordedAndTheGameGoesOn) {
    // Built without a question callback, the host has nobody to ask, so the request must leave the
    // loop running.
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
    // The reply is given at once, inside the question. The answer is captured by reference, so
    // changing it between two requests changes what the same host is told.
    DesktopHost host([&](const std::string& question, std::function<void(bool)> reply) {
        asked.push_back(question);
        reply(answer);
    });
    setHostBridge(&host);

    QuitGame(0);
    // The step gives the loop a frame in which to act on an end request. Without it the check
    // below could pass merely because nothing had run yet.
    headless_.step();
    EXPECT_FALSE(eng::Director::getInstance()->hasEnded());

    answer = true;
    QuitGame(0);
    headless_.step();
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    EXPECT_EQ(asked.size(), 2u);
    // A request is recorded whatever the answer, so the refused one is listed as well.
    EXPECT_EQ(host.quitRequests(), (std::vector<int>{0, 0}));
}

// The window runner's question, drawn by the engine over the game: mouse and keys answer it,
// and no system message box is involved.
TEST_F(DesktopHostTest, QuitIsAskedInTheGameWithMouseAndKeys) {
    using bulwark::test::Key;
    DesktopHost host(&DesktopHost::confirmInGame);
    setHostBridge(&host);
    eng::Director* director = eng::Director::getInstance();
    // Requests a quit, runs one frame and returns whichever overlay is then open, or null if there
    // is none.
    auto ask = [&] {
        QuitGame(0);
        headless_.step();
        return eng::ConfirmOverlay::current();
    };
    auto centre = [](const eng::Rect& r) {
        return eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    };

    eng::ConfirmOverlay* overlay = ask();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(ask(), overlay) << "asked again while open: the same question stays";
    // Writes a picture only when the variable names a folder; the checks do not depend on it.
    if (const char* dump = std::getenv("BULWARK_SHOTS")) {
        headless_.savePng(std::string(dump) + "/quit-overlay.png");
    }
    // The overlay draws over the scene: its navy panel is in the middle.
    eng::Color4B middle = headless_.frame().pixelAtDesign(400, 330);
    // Loose bounds for a dark blue: little red and clearly more blue, without fixing the exact
    // shade.
    EXPECT_LT(middle.r, 80);
    EXPECT_GT(middle.b, 50);
    headless_.tap(centre(overlay->noButtonRect()));
    EXPECT_EQ(eng::ConfirmOverlay::current(), nullptr);
    EXPECT_FALSE(director->hasEnded());

    ask();
    headless_.key(Key::Back); // Escape answers no
    EXPECT_EQ(eng::ConfirmOverlay::current(), nullptr);
    EXPECT_FALSE(director->hasEnded());

    overlay = ask();
    headless_.key(Key::Enter); // No is highlighted at first
    EXPECT_FALSE(director->hasEnded());
    overlay = ask();
    // The highlight starts on No again for each new question, so one step to the right is needed
    // before Enter means yes.
    headless_.key(Key::Right);
    EXPECT_TRUE(overlay->isYesHighlighted());
    headless_.key(Key::Enter);
    EXPECT_TRUE(director->hasEnded());
    // The ended state stays until it is reset. Without the reset and a fresh scene, the last check
    // of hasEnded() would hold even if the tap did nothing.
    director->reset();
    headless_.run(eng::Scene::create());

    overlay = ask();
    headless_.tap(centre(overlay->yesButtonRect()));
    EXPECT_TRUE(director->hasEnded());
    // Six calls of ask(), including the one made while the question was already open: the host
    // counts requests, not overlays.
    EXPECT_EQ(host.quitRequests().size(), 6u);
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
    // The sink writes into a local vector, so it is removed before the checks, where a failed
    // ASSERT would leave the test early.
    eng::setLogSink(nullptr);

    EXPECT_EQ(music, 0);
    EXPECT_EQ(host.smsCodes(), (std::vector<int>{203, 208}));
    // Five calls, two lines: only the setSMS codes are logged. ASSERT stops the test here if
    // lines[0] might not exist.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("203"), std::string::npos);
    EXPECT_TRUE(host.quitRequests().empty());
}

// Uses no fixture, so no engine is started for it. The null strings must be harmless too when
// there is no host to take them.
TEST(HostBridge, WithoutAHostTheWrappersDoNothing) {
    setHostBridge(nullptr);
    setSMS(202);
    QuitGame(0);
    MoreGames();
    showTipDialog(nullptr, nullptr);
    EXPECT_EQ(isMusicOnJNI(), 0);
}

} // namespace
