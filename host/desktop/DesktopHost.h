#pragma once

#include "app/HostBridge.h"

#include <functional>
#include <string>
#include <vector>

/// The host bridge of the desktop program. QuitGame asks the player to confirm (the window
/// runner asks in the game itself) and ends the director's loop on yes; headless it only
/// records the request. setSMS codes are logged; the tip dialog and more games do nothing.
class DesktopHost : public HostBridge {
public:
    /// Asks the player a yes/no question and calls `answer` (true for yes) once answered,
    /// now or in a later frame.
    using Confirm =
        std::function<void(const std::string& question, std::function<void(bool)> answer)>;

    /// With `confirm` (the window runner) QuitGame asks before it ends the loop; without
    /// (headless) QuitGame is only recorded. `musicOn` is what isMusicOn answers.
    explicit DesktopHost(Confirm confirm = nullptr, bool musicOn = true);

    /// Asks with the engine's overlay over the running scene, in the game's look (mouse and
    /// keyboard); a question asked while one is open is dropped.
    static void confirmInGame(const std::string& question, std::function<void(bool)> answer);

    int isMusicOn() override;
    void showTipDialog(const char* title, const char* text) override;
    void setSMS(int code) override;
    void QuitGame(int code) override;
    void MoreGames() override;

    /// The codes of every QuitGame request so far, oldest first.
    const std::vector<int>& quitRequests() const { return quitRequests_; }
    /// The codes of every setSMS notification so far, oldest first.
    const std::vector<int>& smsCodes() const { return smsCodes_; }

private:
    Confirm confirm_;
    bool musicOn_;
    std::vector<int> quitRequests_;
    std::vector<int> smsCodes_;
};
