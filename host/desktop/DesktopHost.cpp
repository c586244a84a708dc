/*
 * Answers the game's host calls on the desktop: notifications and quit requests are kept in lists,
 * and a quit ends the director's loop only after a yes from the supplied confirm callback.
 */
#include "host/desktop/DesktopHost.h"

#include "engine/ConfirmOverlay.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <utility>

DesktopHost::DesktopHost(Confirm confirm, bool musicOn)
    : confirm_(std::move(confirm)), musicOn_(musicOn) {}

void DesktopHost::confirmInGame(const std::string& question, std::function<void(bool)> answer) {
    eng::ConfirmOverlay::Style look; // the game's navy panels with cyan rims
    look.font = "Arial-BoldMT";
    look.bitmapFont = "arial-unicode-26.fnt"; // the game's own lettering
    // A refused question is only logged; nothing here calls `answer` in its place.
    if (!eng::ConfirmOverlay::show(question, std::move(answer), look)) {
        eng::log("host: no scene runs to ask '%s' over", question.c_str());
    }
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
    // Recorded before anything is asked, so quits the player declines are listed too.
    quitRequests_.push_back(code);
    if (!confirm_) {
        eng::log("host: QuitGame %d (headless: recorded)", code);
        return;
    }
    // The lambda captures nothing, so a late answer does not depend on this host.
    confirm_("Leave the game?", [](bool yes) {
        if (yes) {
            eng::Director::getInstance()->end();
        }
    });
}

void DesktopHost::MoreGames() {}
