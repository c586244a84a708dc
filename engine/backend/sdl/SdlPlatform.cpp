#include "engine/backend/sdl/SdlPlatform.h"

#include "engine/Log.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace eng::sdl {

namespace {
// Video has its own flag so that a headless start can be followed by a windowed one, which then
// adds just the video subsystem.
bool g_sdlStarted = false;
bool g_videoStarted = false;
SDL_Window* g_currentWindow = nullptr;
} // namespace

bool initPlatform(bool windowed) {
    installBackends();
    if (!g_sdlStarted) {
        // Fingers and the mouse are told apart by us; SDL must not mirror one as the other.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            log("cannot start SDL: %s", SDL_GetError());
            return false;
        }
        int flags = IMG_INIT_PNG | IMG_INIT_JPG;
        // A missing codec is logged but does not stop the start: programs that never meet that
        // format still run.
        if ((IMG_Init(flags) & flags) != flags) {
            log("SDL_image lacks PNG or JPEG support: %s", IMG_GetError());
        }
        // Set only after SDL_Init succeeded, so a failed start can be tried again by the next
        // call.
        g_sdlStarted = true;
    }
    if (windowed && !g_videoStarted) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("cannot start SDL video: %s", SDL_GetError());
            return false;
        }
        g_videoStarted = true;
    }
    return true;
}

void quitPlatform() {
    // Clearing both flags lets a later initPlatform start everything afresh. Windows and devices
    // should be gone by now, as their destructors still call SDL.
    if (g_sdlStarted) {
        IMG_Quit();
        SDL_Quit();
        g_sdlStarted = false;
        g_videoStarted = false;
    }
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* cpu :
         {"llvmpipe", "softpipe", "lavapipe", "swrast", "software rasterizer", "gdi generic"}) {
        if (name.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

GpuInfo probeGpu() {
    GpuInfo info;
    if (!initPlatform(true)) {
        return info;
    }
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        return info;
    }
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        info.available = true;
        info.renderer = name ? reinterpret_cast<const char*>(name) : "";
        info.software = isSoftwareRasteriser(info.renderer);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT); // the probe's window is no window of the game
    return info;
}

namespace {

bool isAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// Makes every missing folder of `path` (ending in '/'), private to the user as SDL makes them.
bool makeFolders(const std::string& path, std::string& problem) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = "cannot make '" + folder + "': " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The account's home directory from the user database, "" when it has none.
std::string accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir) {
        return "";
    }
    return found->pw_dir;
}

} // namespace

std::string unixDataHome(const char* xdgDataHome, const char* home, const char* accountHome) {
    if (isAbsolute(xdgDataHome)) {
        return xdgDataHome;
    }
    for (const char* h : {home, accountHome}) {
        if (isAbsolute(h)) {
            return std::string(h) + "/.local/share";
        }
    }
    return "";
}

std::string prefPath(const std::string& org, const std::string& app, std::string* problem) {
    std::string why;
    std::string folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (isAbsolute(xdg) || (xdg == nullptr && isAbsolute(home))) {
        if (char* p = SDL_GetPrefPath(org.c_str(), app.c_str())) {
            folder = p;
            SDL_free(p);
        } else {
            why = SDL_GetError();
        }
    } else if (std::string base = unixDataHome(xdg, home, accountHome().c_str()); base.empty()) {
        why = "HOME is unset or empty and the account has no home directory";
    } else if (makeFolders(base + "/" + org + "/" + app + "/", why)) {
        folder = base + "/" + org + "/" + app + "/";
    }
    if (problem) {
        *problem = why;
    }
    return folder;
}

std::string basePath() {
    char* p = SDL_GetBasePath();
    if (!p) {
        // The fallback keeps the trailing slash, so callers can append a file name either way.
        return "./";
    }
    std::string s = p;
    SDL_free(p);
    return s;
}

void delayMillis(unsigned ms) {
    SDL_Delay(ms);
}

SDL_Window* currentWindow() {
    return g_currentWindow;
}

double nowSeconds() {
    // Ticks divided by ticks per second: 3,000,000 ticks at 1,000,000 per second give 3.0. The
    // starting point is arbitrary, so only differences between two readings mean anything.
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    RenderDevice* device = nullptr;         // owned by whoever took it
    soft::SoftRenderDevice* soft = nullptr; // the same device, when it is the software one
    gles::GlesRenderDevice* gles = nullptr; // the same device, when it is the GLES one
    SDL_GLContext glContext = nullptr;      // the GLES device's context
    SDL_Renderer* presenter = nullptr;      // shows the software device's frames
    SDL_Texture* stream = nullptr;          // a frame on its way to the window
    int streamW = 0, streamH = 0;
    std::unique_ptr<RenderDevice> owned;
    // SDL's finger ids are arbitrary 64-bit values; this maps the ones now touching to small touch
    // numbers.
    std::map<SDL_FingerID, int> fingers;
    // Starts at 1 because touch 0 is the mouse. It only counts up, so a finger that lifts and
    // lands again gets a new number.
    int nextFinger = 1;
    bool mouseDown = false;
    // The last state reported, used to drop repeated background or foreground events.
    bool background = false;

    // Window coordinates to renderer pixels (they differ on high-density screens).
    void toPixels(int wx, int wy, float& x, float& y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        // With a window 800 units wide and an output of 1600 pixels the factor is 2, so a click at
        // x = 100 becomes 200.
        float sx = device ? static_cast<float>(device->outputWidth()) / static_cast<float>(ww) : 1;
        float sy = device ? static_cast<float>(device->outputHeight()) / static_cast<float>(wh) : 1;
        x = static_cast<float>(wx) * sx;
        y = static_cast<float>(wy) * sy;
    }

    // The software and GLES devices draw at the window's size in pixels.
    void followWindowSize() {
        int w = 0, h = 0;
        if (soft && SDL_GetRendererOutputSize(presenter, &w, &h) == 0 &&
            (w != soft->outputWidth() || h != soft->outputHeight())) {
            soft->resize(w, h);
        }
        if (gles) {
            SDL_GL_GetDrawableSize(window, &w, &h);
            gles->setOutputSize(w, h);
        }
    }

    // A GL ES 2 context of the window, current on this thread, and the device drawing into
    // it; false (logged) when the machine has no GL ES 2.
    bool makeGlesDevice() {
        glContext = SDL_GL_CreateContext(window);
        SDL_GL_ResetAttributes(); // the ES profile is this window's, not every later one's
        if (!glContext) {
            log("cannot make an OpenGL ES 2 context for the window: %s", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(1); // with the display's refresh where it has one
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        std::unique_ptr<gles::GlesRenderDevice> device = gles::GlesRenderDevice::create(w, h);
        if (!device) {
            return false; // logged
        }
        SDL_Window* target = window;
        device->setPresenter([target] { SDL_GL_SwapWindow(target); });
        gles = device.get();
        owned = std::move(device);
        return true;
    }

    void show(const soft::Frame& f) {
        if (!stream || streamW != f.width || streamH != f.height) {
            if (stream) {
                SDL_DestroyTexture(stream);
            }
            stream = SDL_CreateTexture(presenter, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
            streamW = f.width;
            streamH = f.height;
            if (!stream) {
                log("cannot make the window's %dx%d frame texture: %s", f.width, f.height,
                    SDL_GetError());
                return;
            }
        }
        SDL_UpdateTexture(stream, nullptr, f.pixels, f.stride);
        SDL_RenderCopy(presenter, stream, nullptr, nullptr);
        SDL_RenderPresent(presenter);
    }
};

std::unique_ptr<Window> Window::open(const std::string& title, int w, int h, bool fullscreen,
                                     WindowDevice device) {
    if (!initPlatform(true)) {
        return nullptr;
    }
    // Made hidden and shown once its renderer exists: a renderer that needs another kind of
    // window has SDL make the window again, which would otherwise show, hide and show it — a
    // "hidden" that the game would take for going to the background (a battle opened from
    // the command line would start behind its pause screen).
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (device == WindowDevice::Gles) {
        // The phone's kind of context, so that the window shows what a phone draws.
        flags |= SDL_WINDOW_OPENGL;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        log("cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    // The software device's frames are copied to the window by SDL's software renderer:
    // one copy, and no GPU to wake. The GLES device draws into the window's own context.
    if (device == WindowDevice::Software) {
        // The window's own framebuffer (shared memory on X11): SDL would otherwise back it with
        // an OpenGL texture where OpenGL exists, and a software OpenGL then draws every frame
        // again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Renderer* renderer = device == WindowDevice::Software
                                 ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)
                                 : nullptr;
    if (!renderer && device == WindowDevice::Software) {
        log("cannot make a renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_ShowWindow(window);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT); // start-up only: the player has done nothing yet
    std::unique_ptr<Window> win(new Window());
    win->impl_ = std::make_unique<Impl>();
    win->impl_->window = window;
    Impl& impl = *win->impl_;
    if (device == WindowDevice::Software) {
        int pw = w, ph = h;
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        auto soft = std::make_unique<soft::SoftRenderDevice>(pw, ph);
        soft->setPresenter([&impl](const soft::Frame& f) { impl.show(f); });
        impl.presenter = renderer;
        impl.soft = soft.get();
        impl.owned = std::move(soft);
    } else if (!impl.makeGlesDevice()) {
        return nullptr; // the window goes with it
    }
    impl.device = impl.owned.get();
    win->fullscreen_ = fullscreen;
    g_currentWindow = window;
    return win;
}

Window::~Window() {
    if (impl_) {
        impl_->owned.reset();
        if (impl_->glContext) {
            SDL_GL_DeleteContext(impl_->glContext);
        }
        if (impl_->presenter) {
            SDL_DestroyRenderer(impl_->presenter); // and the frame texture with it
        }
        if (g_currentWindow == impl_->window) {
            g_currentWindow = nullptr;
        }
        SDL_DestroyWindow(impl_->window);
    }
}

std::unique_ptr<RenderDevice> Window::takeDevice() {
    // Only the first call yields the device; later ones return null.
    return std::move(impl_->owned);
}

void Window::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(impl_->window, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::pollEvents(std::vector<InputEvent>& out) {
    Impl& s = *impl_;
    auto push = [&](InputEvent::Type type, int id = 0, float x = 0, float y = 0) {
        out.push_back({type, id, x, y});
    };
    auto background = [&](bool on) {
        if (s.background != on) {
            s.background = on;
            push(on ? InputEvent::Type::EnterBackground : InputEvent::Type::EnterForeground);
        }
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            push(InputEvent::Type::Quit);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background(false);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                background(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                background(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                s.followWindowSize();
                push(InputEvent::Type::Resized);
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) {
                break;
            }
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                push(InputEvent::Type::KeyBack);
            } else if (e.key.keysym.sym == SDLK_F11) {
                push(InputEvent::Type::ToggleFullscreen);
            } else if (e.key.keysym.sym == SDLK_MENU) {
                push(InputEvent::Type::KeyMenu);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                push(InputEvent::Type::KeyEnter);
            } else if (e.key.keysym.sym == SDLK_LEFT) {
                push(InputEvent::Type::KeyLeft);
            } else if (e.key.keysym.sym == SDLK_RIGHT || e.key.keysym.sym == SDLK_TAB) {
                push(InputEvent::Type::KeyRight);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                float x, y;
                s.toPixels(e.button.x, e.button.y, x, y);
                s.mouseDown = true;
                push(InputEvent::Type::TouchBegan, 0, x, y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && s.mouseDown) {
                float x, y;
                s.toPixels(e.motion.x, e.motion.y, x, y);
                push(InputEvent::Type::TouchMoved, 0, x, y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
                s.mouseDown) {
                float x, y;
                s.toPixels(e.button.x, e.button.y, x, y);
                s.mouseDown = false;
                push(InputEvent::Type::TouchEnded, 0, x, y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the window.
            float x = e.tfinger.x * static_cast<float>(s.device ? s.device->outputWidth() : 1);
            float y = e.tfinger.y * static_cast<float>(s.device ? s.device->outputHeight() : 1);
            auto it = s.fingers.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (it == s.fingers.end()) {
                    it = s.fingers.emplace(e.tfinger.fingerId, s.nextFinger++).first;
                }
                push(InputEvent::Type::TouchBegan, it->second, x, y);
            } else if (it != s.fingers.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    push(InputEvent::Type::TouchMoved, it->second, x, y);
                } else {
                    push(InputEvent::Type::TouchEnded, it->second, x, y);
                    s.fingers.erase(it);
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace eng::sdl
