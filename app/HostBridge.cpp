/*
 * Keeps one process-wide pointer to the host and forwards the game's calls to it. Each forwarder
 * tests the pointer itself, so callers need no check of their own.
 */
#include "app/HostBridge.h"

namespace {
HostBridge* installedHost = nullptr;
} // namespace

void setHostBridge(HostBridge* host) {
    installedHost = host;
}

HostBridge* hostBridge() {
    return installedHost;
}

int isMusicOnJNI() {
    return installedHost != nullptr ? installedHost->isMusicOn() : 0;
}

void showTipDialog(const char* title, const char* text) {
    if (installedHost != nullptr) {
        // Null texts become empty strings, so a host implementation gets two valid pointers.
        installedHost->showTipDialog(title != nullptr ? title : "", text != nullptr ? text : "");
    }
}

void setSMS(int code) {
    if (installedHost != nullptr) {
        installedHost->setSMS(code);
    }
}

void QuitGame(int code) {
    if (installedHost != nullptr) {
        installedHost->QuitGame(code);
    }
}

void MoreGames() {
    if (installedHost != nullptr) {
        installedHost->MoreGames();
    }
}
