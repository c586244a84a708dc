#pragma once
// The bridge between the game and the host application that runs it: the calls the game
// makes (a request to leave, numbered event notifications, a few calls the game never makes)
// and the one call the host makes into the game, exitApp.

/// What a host application offers the game. The desktop program and the JNI library each
/// implement it; the game reaches the installed one through the free functions below.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// The host's music preference; 0 when the host has none.
    virtual int isMusicOn() = 0;
    /// Shows a tip with a title and a text (UTF-8; borrowed for the call only).
    virtual void showTipDialog(const char* title, const char* text) = 0;
    /// Notifies the host of a game event by number (202, 203, 205, 208, 209).
    virtual void setSMS(int code) = 0;
    /// Asks the host to handle leaving the game; the game itself goes on.
    virtual void QuitGame(int code) = 0;
    /// Asks the host to show more games.
    virtual void MoreGames() = 0;
};

/// Installs the host the wrappers call; null removes it. The caller keeps ownership and
/// keeps the host alive while it is installed.
void setHostBridge(HostBridge* host);
/// The installed host, or null.
HostBridge* hostBridge();

/// The host's music preference; 0 without a host.
int isMusicOnJNI();
/// Passes two UTF-8 texts to the host's tip dialog; nothing without a host.
void showTipDialog(const char* title, const char* text);
/// Notifies the host of event `code`; nothing without a host.
void setSMS(int code);
/// Asks the host to handle leaving the game; nothing without a host.
void QuitGame(int code);
/// Asks the host to show more games; nothing without a host.
void MoreGames();

/// Called by the host: asks the engine to end its main loop (the application then closes).
void exitApp();
