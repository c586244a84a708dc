#pragma once

#include "engine/backend/InputEvent.h"
#include "engine/backend/RenderDevice.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace eng::sdl {

/// Installs the SDL image, font and audio back ends as the engine's (eng::installBackends);
/// needs no display. initPlatform does it; programs that use images or text without
/// starting SDL call it themselves.
void installBackends();
/// Installs the back ends, starts SDL (video and events when windowed; nothing that needs a
/// display when headless) and SDL_image; false and a log line on failure. Safe to call more
/// than once.
bool initPlatform(bool windowed);
/// Shuts SDL down.
void quitPlatform();

/// What OpenGL the machine has, found by making a context on a hidden window.
struct GpuInfo {
    bool available = false; ///< an OpenGL context could be made
    bool software = false;  ///< it is a software rasteriser (llvmpipe, softpipe, …)
    std::string renderer;   ///< its GL_RENDERER string; "" without a context
};
/// Probes the machine's OpenGL (starts SDL video); a machine without one answers unavailable.
GpuInfo probeGpu();
/// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

/// What draws the frames of a window.
enum class WindowDevice {
    Software, ///< our software device; its frames shown through one streaming texture
    Gles,     ///< the OpenGL ES 2 device in an SDL-made GL ES 2 context of the window
};

/// The per-user data folder of the game (SDL_GetPrefPath), made if missing; "" when there is
/// none, with `problem` (when given) saying why. On Unix an empty or relative XDG_DATA_HOME or
/// HOME counts as unset (SDL would take it as it stands: an empty HOME gave a folder at the root
/// of the file system) and the account's home directory stands in for HOME.
std::string prefPath(const std::string& org, const std::string& app,
                     std::string* problem = nullptr);
/// The base of per-user data folders on Unix, from the values of XDG_DATA_HOME and HOME and the
/// account's home directory (each null when there is none): XDG_DATA_HOME, else
/// HOME/.local/share, else the account's home/.local/share; a value that is not an absolute
/// path counts as unset; "" when nothing is left.
std::string unixDataHome(const char* xdgDataHome, const char* home, const char* accountHome);
/// The folder of the running executable, ending in '/'.
std::string basePath();

/// Sleeps for a number of milliseconds.
void delayMillis(unsigned ms);
/// A monotonic time in seconds.
double nowSeconds();

/// The SDL window of the Window open now (the latest opened), or null; owned by that Window.
/// Dialogs use it as their parent.
SDL_Window* currentWindow();

/// A desktop window with its renderer. Events come out as InputEvents in the renderer's
/// pixels: the mouse is touch 0, fingers are touches id + 1, Escape is back, Return, the
/// arrows and Tab are keys for overlays, F11 toggles fullscreen, minimise/restore are
/// background/foreground.
class Window {
public:
    /// Opens a resizable window drawn by `device`; null and a log line on failure.
    static std::unique_ptr<Window> open(const std::string& title, int w, int h, bool fullscreen,
                                        WindowDevice device);
    ~Window();

    /// Moves the render device out (to the director); the window keeps a non-owning link, so
    /// the device must be destroyed before the window. A software device follows the size of
    /// the window and shows each frame it presents in it.
    std::unique_ptr<RenderDevice> takeDevice();
    /// Appends the pending events.
    void pollEvents(std::vector<InputEvent>& out);
    /// Switches between fullscreen (desktop resolution) and windowed.
    void toggleFullscreen();
    bool isFullscreen() const { return fullscreen_; }

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool fullscreen_ = false;
};

} // namespace eng::sdl
