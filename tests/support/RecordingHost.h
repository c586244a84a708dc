#pragma once
// A host bridge for tests that keeps every notification and leave request the game makes.

#include "app/HostBridge.h"

#include <vector>

namespace bulwark::test {

/// Records the host calls; install it with setHostBridge and remove it before it goes.
struct CallLog : HostBridge {
    int isMusicOn() override { return 0; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int code) override { sms.push_back(code); }
    void QuitGame(int code) override { quits.push_back(code); }
    void MoreGames() override {}

    std::vector<int> sms;   ///< setSMS codes, oldest first
    std::vector<int> quits; ///< QuitGame codes, oldest first
};

} // namespace bulwark::test
