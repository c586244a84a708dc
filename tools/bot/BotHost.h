#pragma once
// The game as the bot runs it: the real start-up (AppDelegate) on an offscreen renderer that
// draws only the frames saved as pictures, with simulated time (exactly 1/60 s per frame), a
// data folder of its own and the generated content. The host side of the bridge records what the
// game asks of it; a quit request ends the run as a phone host would.

#include "app/HostBridge.h"

#include <memory>
#include <string>
#include <vector>

class AppDelegate;

namespace bot {

/// Where a run keeps its files.
struct HostOptions {
    /// Data folder (the stored settings). Empty: a fresh temporary folder, removed when the
    /// host goes.
    std::string dataDir;
    /// Content folder. Empty: $BULWARK_BUILD_DIR/content, else the build tree's content.
    std::string contentDir;
    /// Draw every frame (else only those saved as pictures); the game runs the same.
    bool drawAll = false;
};

/// One run of the game, from start-up to quit. One at a time per process; a second host
/// made after the first has gone is a restart of the game on the same data folder.
class BotHost : public HostBridge {
public:
    /// Starts the engine and the game (the first scene is entered by the first frame).
    /// Throws std::runtime_error when the platform, the data folder or the start-up fail.
    explicit BotHost(HostOptions options = {});
    /// Ends the scene and stores the settings; removes a temporary data folder.
    ~BotHost() override;
    BotHost(const BotHost&) = delete;
    BotHost& operator=(const BotHost&) = delete;

    /// Runs n frames (fewer when the game has ended).
    void step(int n = 1);
    /// Frames run since start-up.
    long frames() const { return frames_; }
    /// True once the game asked to leave (the quit button) or the engine loop ended.
    bool ended() const;
    /// Keeps the temporary data folder when the host goes (for a restart on it).
    void keepDataDir() { ownsDataDir_ = false; }
    const std::string& dataDir() const { return dataDir_; }
    /// Saves the last frame as PNG (drawn now: frames are drawn only when looked at); false on
    /// failure.
    bool savePng(const std::string& path) const;

    /// Host calls the game made, in order (QuitGame codes and setSMS codes).
    const std::vector<int>& quitRequests() const { return quitRequests_; }
    const std::vector<int>& notifications() const { return notifications_; }
    /// When true (the default), QuitGame ends the game loop the way a phone host closes
    /// the activity: the frame after the request is the last.
    void setQuitEndsGame(bool on) { quitEndsGame_ = on; }

    // HostBridge
    int isMusicOn() override { return 0; }
    void showTipDialog(const char*, const char*) override {}
    void setSMS(int code) override { notifications_.push_back(code); }
    void QuitGame(int code) override;
    void MoreGames() override {}

    /// The built content folder (ends in '/').
    static std::string defaultContentDir();

private:
    std::unique_ptr<AppDelegate> app_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    bool quitEndsGame_ = true;
    bool quitAsked_ = false;
    long frames_ = 0;
    std::vector<int> quitRequests_;
    std::vector<int> notifications_;
};

} // namespace bot
