// The confirmation dialog where none can be shown: a clear "no" and a log line, never a hang.

#include "engine/Dialog.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(Dialog, WithoutADisplayTheAnswerIsNoAndTheFailureIsLogged) {
    // Without these no desktop can be reached (and a developer's desktop shows no box).
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const bool yes = eng::showConfirmDialog("Bulwark", "Leave the game?");
    eng::setLogSink(nullptr);

    EXPECT_FALSE(yes);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Bulwark"), std::string::npos) << lines[0];
}

} // namespace
