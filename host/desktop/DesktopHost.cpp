#include "host/desktop/DesktopHost.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL2/SDL_messagebox.h>

#include <utility>

DesktopHost::DesktopHost(Confirm confirm, bool musicOn)
    : confirm_(std::move(confirm)), musicOn_(musicOn) {}

bool DesktopHost::confirmWithDialog(const std::string& title, const std::string& question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = title.c_str();
    box.message = question.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        eng::log("host: cannot show the quit dialog; staying in the game");
        return false;
    }
    return pressed == 1;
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
