/*
 * Picks the render device for a run and creates it. chooseRenderer turns the flag into a
 * RendererKind, which the runner then passes to createOffscreen for a headless run or to
 * openWindow for a windowed one; either can answer null.
 */
#include "host/desktop/RendererChoice.h"

#include "engine/Log.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/soft/SoftRenderDevice.h"

std::optional<RendererKind> chooseRenderer(const std::string& flag, bool headless,
                                           const std::function<eng::sdl::GpuInfo()>& probe,
                                           std::string& error) {
    if (flag == "software") {
        return RendererKind::Software;
    }
    // A named renderer skips the probe, so a machine that cannot provide it shows that later, when
    // the device is created.
    if (flag == "gles") {
        return RendererKind::Gles;
    }
    if (flag != "auto") {
        error = "no renderer '" + flag + "'";
        return std::nullopt;
    }
    if (headless) {
        return RendererKind::Software;
    }
    eng::sdl::GpuInfo gpu = probe();
    // A software rasteriser counts as no GPU: available and software both true still gives
    // Software.
    return gpu.available && !gpu.software ? RendererKind::Gles : RendererKind::Software;
}

std::unique_ptr<eng::RenderDevice> createOffscreen(RendererKind kind, int w, int h) {
    switch (kind) {
    case RendererKind::Software:
        return std::make_unique<eng::soft::SoftRenderDevice>(w, h);
    case RendererKind::Gles:
        return eng::gles::GlesRenderDevice::createOffscreen(w, h);
    }
    // Both kinds return above, so a new RendererKind without a case would end here.
    eng::log("no offscreen device of this renderer in this build");
    return nullptr;
}

std::unique_ptr<eng::sdl::Window> openWindow(RendererKind kind, int w, int h, bool fullscreen) {
    switch (kind) {
    case RendererKind::Software:
        return eng::sdl::Window::open("Bulwark", w, h, fullscreen,
                                      eng::sdl::WindowDevice::Software);
    case RendererKind::Gles:
        return eng::sdl::Window::open("Bulwark", w, h, fullscreen, eng::sdl::WindowDevice::Gles);
    }
    eng::log("no window device of this renderer in this build");
    return nullptr;
}
