#pragma once

#include "engine/backend/RenderDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng::sdl {
struct GpuInfo;
class Window;
} // namespace eng::sdl

/// The render devices a desktop run can draw with.
enum class RendererKind {
    Software, ///< our software device (engine/backend/soft/)
    Gles,     ///< OpenGL ES 2 in an SDL-made context
};

/// The device for a run: the one `--renderer` names, or for `auto` the software device
/// headless, and in a window the GLES device when the machine has a real GPU, the software device
/// when its only OpenGL is a software rasteriser (under Xvfb drawing through one takes about
/// 2.5 times the software device's frame time and 9 times its CPU) or when it has none.
/// `probe` is asked only when the answer depends on it. Answers nothing, with `error` set,
/// for a renderer this build or this kind of run lacks.
std::optional<RendererKind> chooseRenderer(const std::string& flag, bool headless,
                                           const std::function<eng::sdl::GpuInfo()>& probe,
                                           std::string& error);

/// An offscreen w x h device of that kind; null when the kind has none (logged).
std::unique_ptr<eng::RenderDevice> createOffscreen(RendererKind kind, int w, int h);

/// Opens the program's window drawn by a device of that kind; null on failure (logged).
std::unique_ptr<eng::sdl::Window> openWindow(RendererKind kind, int w, int h, bool fullscreen);
