// Frames per second of N moving sprites drawn offscreen through the engine (scene graph,
// per-node transforms, the renderer's batch) against a raw loop that moves the same quads
// and submits them to the device in one geometry call (the device passes them to
// SDL_RenderGeometry unchanged). Prints the ratio raw / engine; the target is at most 1.3 at
// N = 2000.
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/backend/sdl/SdlPlatform.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kSide = 32;
constexpr float kW = 800, kH = 480;

struct Mover {
    float x, y, vx, vy;
    void step(float dt) {
        x += vx * dt;
        y += vy * dt;
        if (x < 0 || x > kW) {
            vx = -vx;
        }
        if (y < 0 || y > kH) {
            vy = -vy;
        }
    }
};

std::vector<Mover> movers(int n) {
    std::vector<Mover> m;
    srand48(7);
    for (int i = 0; i < n; ++i) {
        m.push_back({static_cast<float>(drand48() * kW), static_cast<float>(drand48() * kH),
                     static_cast<float>(drand48() * 200 - 100),
                     static_cast<float>(drand48() * 200 - 100)});
    }
    return m;
}

std::vector<uint8_t> ballPixels() {
    std::vector<uint8_t> px(kSide * kSide * 4, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            if (dx * dx + dy * dy <= kSide * kSide / 4.0f) {
                uint8_t* p = &px[(y * kSide + x) * 4];
                p[0] = 220;
                p[1] = static_cast<uint8_t>(8 * x);
                p[2] = static_cast<uint8_t>(8 * y);
                p[3] = 255;
            }
        }
    }
    return px;
}

// Runs frame() until a second has passed (after a warm-up); answers frames per second.
template <class F> double measure(F&& frame) {
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    auto start = std::chrono::steady_clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < 1.0 || frames < 10) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return frames / elapsed;
}

class Field : public eng::Node {
public:
    bool init(eng::Texture2D* tex, int n) {
        ms_ = movers(n);
        for (const Mover& m : ms_) {
            eng::Sprite* s = eng::Sprite::createWithTexture(tex);
            s->setPosition(m.x, m.y);
            addChild(s);
            sprites_.push_back(s);
        }
        scheduleUpdate();
        return true;
    }
    void update(float dt) override {
        for (size_t i = 0; i < ms_.size(); ++i) {
            ms_[i].step(dt);
            sprites_[i]->setPosition(ms_[i].x, ms_[i].y);
        }
    }

private:
    std::vector<Mover> ms_;
    std::vector<eng::Sprite*> sprites_; // children
};

double engineFps(eng::Texture2D* tex, int n) {
    eng::Director* d = eng::Director::getInstance();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::createAutoreleased<Field>(tex, n));
    d->replaceScene(scene);
    double fps = measure([d] { d->mainLoop(); });
    d->reset();
    return fps;
}

double rawFps(eng::Texture2D* tex, int n) {
    eng::Renderer* r = eng::Director::getInstance()->getRenderer();
    eng::RenderDevice* device = r->device();
    eng::DeviceTexture* dt = tex->deviceTexture();
    std::vector<Mover> ms = movers(n);
    std::vector<eng::Vertex> v(static_cast<size_t>(n) * 4);
    std::vector<int> idx(static_cast<size_t>(n) * 6);
    for (int i = 0; i < n; ++i) {
        // bl, br, tr, tl sharing the top-left to bottom-right diagonal: the form SDL's software
        // renderer copies as a rectangle.
        const int q[6] = {4 * i, 4 * i + 1, 4 * i + 3, 4 * i + 1, 4 * i + 2, 4 * i + 3};
        std::copy(q, q + 6, &idx[static_cast<size_t>(i) * 6]);
    }
    float sx = device->outputWidth() / kW, sy = device->outputHeight() / kH;
    return measure([&] {
        device->clear({0, 0, 0, 255});
        for (int i = 0; i < n; ++i) {
            Mover& m = ms[i];
            m.step(1.0f / 60);
            float x1 = (m.x - kSide / 2.0f) * sx, x2 = x1 + kSide * sx;
            float y1 = device->outputHeight() - (m.y - kSide / 2.0f) * sy, y2 = y1 - kSide * sy;
            eng::Vertex* q = &v[static_cast<size_t>(i) * 4];
            q[0] = {x1, y1, {255, 255, 255, 255}, 0, 1};
            q[1] = {x2, y1, {255, 255, 255, 255}, 1, 1};
            q[2] = {x2, y2, {255, 255, 255, 255}, 1, 0};
            q[3] = {x1, y2, {255, 255, 255, 255}, 0, 0};
        }
        device->drawGeometry(dt, v.data(), n * 4, idx.data(), n * 6, eng::BlendMode::Normal);
        device->present();
    });
}

} // namespace

int main() {
    if (!eng::sdl::initPlatform(false)) {
        return 1;
    }
    eng::Director* d = eng::Director::getInstance();
    d->setRenderDevice(eng::sdl::createOffscreenDevice(800, 480));
    eng::Clock::useSimulated();
    std::vector<uint8_t> px = ballPixels();
    eng::Ref<eng::Texture2D> tex(eng::Texture2D::createWithPixels(px.data(), kSide, kSide));
    std::printf("%8s %12s %12s %8s\n", "sprites", "engine fps", "raw fps", "ratio");
    for (int n : {500, 2000, 8000}) {
        double e = engineFps(tex.get(), n);
        double r = rawFps(tex.get(), n);
        std::printf("%8d %12.1f %12.1f %8.3f%s\n", n, e, r, r / e,
                    n == 2000
                        ? (r / e <= 1.3 ? "  (target <= 1.3: met)" : "  (target <= 1.3: MISSED)")
                        : "");
    }
    tex.reset();
    d->setRenderDevice(nullptr);
    eng::sdl::quitPlatform();
    return 0;
}
