#pragma once
// Small helpers shared by the engine benchmarks: timing by medians of alternating rounds,
// a device that draws nothing, and test pictures.

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Texture2D.h"
#include "engine/backend/RenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace benchkit {

inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

/// Seconds per call of frame(), run for about `seconds` after a few warm-up calls.
inline double secondsPerFrame(const std::function<void()>& frame, double seconds = 0.25) {
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    double start = now(), elapsed = 0;
    int frames = 0;
    while (elapsed < seconds || frames < 5) {
        frame();
        ++frames;
        elapsed = now() - start;
    }
    return elapsed / frames;
}

/// Runs every side once per round, `rounds` times, alternating, so that a slow moment of a
/// shared machine cannot favour one side; answers each side's median seconds per frame.
/// Each side is set up and torn down by its own function around its timing.
struct Side {
    std::function<void()> setUp, frame, tearDown;
};
inline std::vector<double> alternate(const std::vector<Side>& sides, int rounds = 5,
                                     double seconds = 0.25) {
    std::vector<std::vector<double>> samples(sides.size());
    for (int r = 0; r < rounds; ++r) {
        for (size_t s = 0; s < sides.size(); ++s) {
            if (sides[s].setUp) {
                sides[s].setUp();
            }
            samples[s].push_back(secondsPerFrame(sides[s].frame, seconds));
            if (sides[s].tearDown) {
                sides[s].tearDown();
            }
        }
    }
    std::vector<double> out;
    for (auto& v : samples) {
        out.push_back(median(v));
    }
    return out;
}

/// A target that takes everything and draws nothing: what is left is the engine's own cost.
class NullDevice final : public eng::RenderDevice {
public:
    eng::DeviceTexture* createTexture(const uint8_t*, int, int, bool) override { return next(); }
    eng::DeviceTexture* loadTexture(const std::string&, int& w, int& h, bool) override {
        w = h = 1;
        return next();
    }
    bool updateTexture(eng::DeviceTexture*, const uint8_t*) override { return true; }
    void setTextureFilter(eng::DeviceTexture*, bool) override {}
    void destroyTexture(eng::DeviceTexture*) override {}
    void clear(eng::Color4B) override {}
    void drawGeometry(eng::DeviceTexture*, const eng::Vertex* v, int nv, const int*, int ni,
                      eng::BlendMode) override {
        vertices += nv;
        indices += ni;
        sink += nv > 0 ? v[nv - 1].x : 0;
    }
    void present() override {}
    int outputWidth() const override { return 800; }
    int outputHeight() const override { return 480; }
    bool readPixels(eng::Image&) override { return false; }

    long long vertices = 0, indices = 0;
    float sink = 0;

private:
    // Distinct non-null handles; never dereferenced.
    eng::DeviceTexture* next() { return reinterpret_cast<eng::DeviceTexture*>(++handle_ * 16); }
    uintptr_t handle_ = 0;
};

/// RGBA pixels of a w x h ball with a colour gradient (clear outside).
inline std::vector<uint8_t> ballPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - w / 2.0f) / w, dy = (y + 0.5f - h / 2.0f) / h;
            if (dx * dx + dy * dy <= 0.25f) {
                uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = 220;
                p[1] = static_cast<uint8_t>(255 * x / w);
                p[2] = static_cast<uint8_t>(255 * y / h);
                p[3] = 255;
            }
        }
    }
    return px;
}

/// The offscreen devices the benchmarks compare: ours, and SDL's software renderer (the
/// device of headless runs before ours).
enum class Device { Soft, Sdl };
inline const char* deviceName(Device d) {
    return d == Device::Soft ? "software device" : "SDL software renderer";
}
inline std::unique_ptr<eng::RenderDevice> makeDevice(Device d, int w = 800, int h = 480) {
    if (d == Device::Sdl) {
        return eng::sdl::createOffscreenDevice(w, h);
    }
    return std::make_unique<eng::soft::SoftRenderDevice>(w, h);
}

/// Sets up SDL (no window) and an offscreen 800 x 480 target with simulated time.
inline bool startOffscreen(Device d = Device::Soft) {
    if (!eng::sdl::initPlatform(false)) {
        return false;
    }
    eng::Director::getInstance()->setRenderDevice(makeDevice(d));
    eng::Clock::useSimulated();
    return true;
}

/// Nanoseconds per pixel of a plain blend loop: a premultiplied 64 x 64 picture blended
/// pixel by pixel over an 800 x 480 frame, the whole frame covered, in plain C++ — what
/// writing a pixel costs on this machine without any drawing library.
inline double plainBlendNsPerPixel() {
    constexpr int kW = 800, kH = 480, kTile = 64;
    std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH, 0xFF203040u);
    std::vector<uint32_t> tile(static_cast<size_t>(kTile) * kTile);
    for (int i = 0; i < kTile * kTile; ++i) {
        uint32_t a = static_cast<uint32_t>((i * 7) % 256), c = a * 3 / 4;
        tile[static_cast<size_t>(i)] = a << 24 | c << 16 | (c / 2) << 8 | (c / 3);
    }
    auto blendFrame = [&] {
        for (int y = 0; y < kH; ++y) {
            uint32_t* d = &frame[static_cast<size_t>(y) * kW];
            const uint32_t* s = &tile[static_cast<size_t>(y % kTile) * kTile];
            for (int x = 0; x < kW; ++x) {
                // dst = src + dst * (255 - src alpha) / 255, two channels at a time.
                uint32_t src = s[x % kTile], dst = d[x], keep = 255 - (src >> 24);
                uint32_t rb = (dst & 0xFF00FFu) * keep + 0x800080u;
                uint32_t ag = ((dst >> 8) & 0xFF00FFu) * keep + 0x800080u;
                rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
                ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
                d[x] = src + (rb | ag);
            }
        }
    };
    double spf = secondsPerFrame(blendFrame, 0.3);
    volatile uint32_t sink = frame[12345];
    (void)sink;
    return spf * 1e9 / (static_cast<double>(kW) * kH);
}

inline void stop() {
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->setRenderDevice(nullptr);
    eng::sdl::quitPlatform();
}

} // namespace benchkit
