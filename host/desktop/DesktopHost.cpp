#include "host/desktop/DesktopHost.h"

#include "engine/Dialog.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <utility>

DesktopHost::DesktopHost(Confirm confirm, bool musicOn)
    : confirm_(std::move(confirm)), musicOn_(musicOn) {}

bool DesktopHost::confirmWithDialog(const std::string& title, const std::string& question) {
    return eng::showConfirmDialog(title, question);
}

int DesktopHost::isMusicOn() {
    return musicOn_ ? 1 : 0;
}

void DesktopHost::showTipDialog(const char* /*title*/, const char* /*text*/) {}

void DesktopHost::setSMS(int code) {
    smsCodes_.push_back(code);
    eng::log("host: setSMS %d", code);
}

void DesktopHost::QuitGame(int code) {
    quitRequests_.push_back(code);
    if (!confirm_) {
        eng::log("host: QuitGame %d (headless: recorded)", code);
        return;
    }
    if (confirm_("Bulwark", "Leave the game?")) {
        eng::Director::getInstance()->end();
    }
}

void DesktopHost::MoreGames() {}
