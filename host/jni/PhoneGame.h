#pragma once
// The game as a phone host drives it: everything its render thread calls, in surface pixels.

#include "engine/InputRouter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AudioEngine;
}

/// The phone host's side of the game's life: the first surface starts the engine and the
/// application (start-up runs once), each drawFrame runs one frame, input comes in the
/// surface's pixels (y down) and goes through the engine's InputRouter, pause and resume are
/// the application's background and foreground. One per process; render thread only, except
/// exitApp (any thread).
///
/// Drawing goes through the GLES device into the OpenGL ES 2 context current on the render
/// thread, at the surface's size. Every surfaceCreated after start-up comes with a new, empty
/// context (a phone drops it in the background): the engine's textures are made again in it
/// before the next frame, and nothing the game holds is lost.
class PhoneGame {
public:
    /// The content folder (the packaged assets) and the writable data folder; call before the
    /// first surface. Relative folders are taken from the current folder.
    static void setFolders(const std::string& content, const std::string& data);
    /// The surface exists with this size in pixels and a new GL context is current: the first
    /// time, the engine and the application start; later, the textures are rebuilt in the new
    /// context. False (one log line) when no GL ES 2 drawing is possible in it or start-up
    /// fails; frames are then not drawn until a surfaceCreated succeeds.
    static bool surfaceCreated(int width, int height);
    /// The surface has a new size in pixels (starts the game when nothing did yet).
    static bool surfaceChanged(int width, int height);
    /// Runs one frame; false when nothing was drawn (not started, paused or ended).
    static bool drawFrame();
    /// Input, in surface pixels. Moves of several fingers in one event are one set.
    static void touchBegan(int id, float x, float y);
    static void touchesMoved(const std::vector<eng::InputRouter::Finger>& fingers);
    static void touchEnded(int id, float x, float y);
    static void touchesCancelled(const std::vector<eng::InputRouter::Finger>& fingers);
    /// The phone's back key.
    static void backPressed();
    /// The app goes to the background / comes back (each once; repeats are ignored).
    static void pause();
    static void resume();

    /// How start-up opens the game's audio (the host's player); without it, a recorder that
    /// plays nothing. Set when the library is loaded.
    static void setAudio(std::function<std::unique_ptr<eng::AudioEngine>()> open);
    /// With true, frames are drawn in memory by the software device at the surface's size, for
    /// a host without GL (nothing is shown; no context is needed or lost); takes effect at
    /// start-up.
    static void drawInSoftware(bool on);
    /// With true, time advances exactly 1/60 s per frame instead of following the real clock
    /// (tests and replays); takes effect at start-up.
    static void useSimulatedTime(bool on);

    /// Whether start-up has run.
    static bool started();
    /// Ends the game and releases the engine (the runner's tear-down); start-up may run again.
    static void shutDown();
};
