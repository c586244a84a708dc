#pragma once
// A host bridge for programs that play the whole game unattended (the screenshot tour, the
// damaged-content sweep, the soak benchmark).

#include "app/HostBridge.h"

namespace bulwark::test {

/// Answers like a phone with the music on and does nothing else.
struct QuietHost : HostBridge {
    int isMusicOn() override { return 1; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int) override {}
    void QuitGame(int) override {}
    void MoreGames() override {}
};

} // namespace bulwark::test
