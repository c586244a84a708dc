// Frames per second of N moving sprites drawn offscreen through the engine (scene graph,
// per-node transforms, the renderer's batch, the device) against a raw loop that moves the
// same quads and hands them to SDL_RenderGeometry itself, for plain, mirrored, turned and
// tinted sprites. Engine and raw runs alternate and each figure is the median of several, so
// one noisy sample on a shared machine cannot decide the verdict. Prints raw / engine (the
// target is at most 1.3 at N = 2000) and whether both sides drew the same pixels.
//
// Then the engine's own cost per sprite (update, transforms, batching) on a device that draws
// nothing; the target is at most 60 ns per sprite at N = 8000.
#include "BenchKit.h"

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/backend/sdl/SdlRenderDevice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSide = 32;
constexpr float kW = 800, kH = 480;

enum class Kind { Plain, Mirrored, Turned, Tinted };
const char* name(Kind k) {
    switch (k) {
    case Kind::Plain:
        return "plain";
    case Kind::Mirrored:
        return "mirrored";
    case Kind::Turned:
        return "turned";
    case Kind::Tinted:
        return "tinted";
    }
    return "";
}
constexpr float kTurn = 30;                      // degrees, clockwise
constexpr eng::Color4B kTint{255, 160, 96, 200}; // colour and opacity of tinted sprites
constexpr eng::Color4B kUntinted{255, 255, 255, 255};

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
        // Whole-pixel positions and speeds of whole pixels per frame keep both sides on the
        // same pixels.
        m.push_back({std::floor(static_cast<float>(drand48() * kW)),
                     std::floor(static_cast<float>(drand48() * kH)),
                     std::floor(static_cast<float>(drand48() * 6 - 3)) * 60,
                     std::floor(static_cast<float>(drand48() * 6 - 3)) * 60});
    }
    return m;
}

class Field : public eng::Node {
public:
    bool init(eng::Texture2D* tex, int n, Kind kind) {
        ms_ = movers(n);
        for (const Mover& m : ms_) {
            eng::Sprite* s = eng::Sprite::createWithTexture(tex);
            s->setPosition(m.x, m.y);
            s->setFlipX(kind == Kind::Mirrored);
            s->setRotation(kind == Kind::Turned ? kTurn : 0);
            if (kind == Kind::Tinted) {
                s->setColor({kTint.r, kTint.g, kTint.b});
                s->setOpacity(kTint.a);
            }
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

// The engine side: a scene of n sprites of one kind.
struct EngineSide {
    eng::Texture2D* tex;
    int n;
    Kind kind;
    void setUp() const {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::createAutoreleased<Field>(tex, n, kind));
        eng::Director::getInstance()->replaceScene(scene);
    }
    static void frame() { eng::Director::getInstance()->mainLoop(); }
    static void tearDown() { eng::Director::getInstance()->reset(); }
};

// The raw side: the same quads straight to SDL.
class RawSide {
public:
    RawSide(SDL_Renderer* r, SDL_Texture* tex, int n, Kind kind)
        : r_(r), tex_(tex), n_(n), kind_(kind), v_(static_cast<size_t>(n) * 4),
          idx_(static_cast<size_t>(n) * 6) {
        for (int i = 0; i < n; ++i) {
            // Sharing the top-left to bottom-right diagonal: the form SDL copies as a rectangle.
            const int q[6] = {4 * i, 4 * i + 1, 4 * i + 3, 4 * i + 1, 4 * i + 2, 4 * i + 3};
            std::copy(q, q + 6, &idx_[static_cast<size_t>(i) * 6]);
        }
    }
    void setUp() { ms_ = movers(n_); }
    void frame() {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        const float c = std::cos(kTurn * 3.14159265f / 180),
                    s = -std::sin(kTurn * 3.14159265f / 180);
        const bool turned = kind_ == Kind::Turned;
        const eng::Color4B col = kind_ == Kind::Tinted ? kTint : kUntinted;
        const float u0 = kind_ == Kind::Mirrored ? 1 : 0, u1 = 1 - u0;
        for (int i = 0; i < n_; ++i) {
            Mover& m = ms_[static_cast<size_t>(i)];
            m.step(1.0f / 60);
            // Corners around the centre in design space (y up), then to pixels (y down).
            const float h = kSide / 2.0f;
            const float cx[4] = {-h, h, h, -h}, cy[4] = {-h, -h, h, h};
            const float cu[4] = {u0, u1, u1, u0}, cv[4] = {1, 1, 0, 0};
            SDL_Vertex* q = &v_[static_cast<size_t>(i) * 4];
            for (int k = 0; k < 4; ++k) {
                float x = turned ? cx[k] * c - cy[k] * s : cx[k];
                float y = turned ? cx[k] * s + cy[k] * c : cy[k];
                q[k] = {{m.x + x, kH - (m.y + y)}, {col.r, col.g, col.b, col.a}, {cu[k], cv[k]}};
            }
        }
        SDL_RenderGeometry(r_, tex_, v_.data(), n_ * 4, idx_.data(), n_ * 6);
        SDL_RenderFlush(r_);
    }

private:
    SDL_Renderer* r_;
    SDL_Texture* tex_;
    int n_;
    Kind kind_;
    std::vector<Mover> ms_;
    std::vector<SDL_Vertex> v_;
    std::vector<int> idx_;
};

eng::Image readTarget() {
    eng::Image img;
    eng::Director::getInstance()->getRenderer()->device()->readPixels(img);
    return img;
}

// Pixels that differ between the two sides after the same three frames.
long differingPixels(EngineSide& e, RawSide& raw) {
    e.setUp();
    for (int i = 0; i < 3; ++i) {
        e.frame();
    }
    eng::Image a = readTarget();
    e.tearDown();
    raw.setUp();
    for (int i = 0; i < 3; ++i) {
        raw.frame();
    }
    eng::Image b = readTarget();
    long diff = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && a.rgba.size() == b.rgba.size(); i += 4) {
        diff += std::memcmp(&a.rgba[i], &b.rgba[i], 3) != 0;
    }
    return a.rgba.size() == b.rgba.size() ? diff : -1;
}

void compareWithRaw(eng::Texture2D* tex, SDL_Texture* rawTex, SDL_Renderer* r) {
    std::printf("%-9s %7s %11s %11s %7s  %s\n", "sprites", "N", "engine fps", "raw fps", "ratio",
                "pixels");
    for (Kind kind : {Kind::Plain, Kind::Mirrored, Kind::Turned, Kind::Tinted}) {
        for (int n : {500, 2000, 8000}) {
            EngineSide e{tex, n, kind};
            RawSide raw(r, rawTex, n, kind);
            long diff = differingPixels(e, raw);
            std::vector<double> spf =
                benchkit::alternate({{[&] { e.setUp(); }, EngineSide::frame, EngineSide::tearDown},
                                     {[&] { raw.setUp(); }, [&] { raw.frame(); }, nullptr}},
                                    5, 0.2);
            double ratio = spf[0] / spf[1];
            std::string verdict =
                n == 2000 ? (ratio <= 1.3 ? "  (target <= 1.3: met)" : "  (target <= 1.3: MISSED)")
                          : "";
            std::printf("%-9s %7d %11.1f %11.1f %7.3f  %s%s\n", name(kind), n, 1 / spf[0],
                        1 / spf[1], ratio,
                        diff == 0 ? "identical" : (std::to_string(diff) + " differ").c_str(),
                        verdict.c_str());
        }
    }
}

void engineOverhead(const std::vector<uint8_t>& px) {
    eng::Director* d = eng::Director::getInstance();
    auto device = std::make_unique<benchkit::NullDevice>();
    d->setRenderDevice(std::move(device));
    eng::Ref<eng::Texture2D> tex(eng::Texture2D::createWithPixels(px.data(), kSide, kSide));
    std::printf("\nengine cost per sprite, device drawing nothing (median of 5 runs)\n");
    std::printf("%7s %12s %12s\n", "N", "us/frame", "ns/sprite");
    for (int n : {500, 2000, 8000}) {
        EngineSide e{tex.get(), n, Kind::Plain};
        std::vector<double> spf = benchkit::alternate(
            {{[&] { e.setUp(); }, EngineSide::frame, EngineSide::tearDown}}, 5, 0.2);
        double ns = spf[0] * 1e9 / n;
        std::printf("%7d %12.1f %12.1f%s\n", n, spf[0] * 1e6, ns,
                    n == 8000 ? (ns <= 60 ? "  (target <= 60: met)" : "  (target <= 60: MISSED)")
                              : "");
    }
    tex.reset();
}

} // namespace

int main() {
    // Engine and raw loop on SDL's software renderer, the one the raw loop talks to.
    if (!benchkit::startOffscreen(benchkit::Device::Sdl)) {
        return 1;
    }
    eng::Director* d = eng::Director::getInstance();
    auto* device = dynamic_cast<eng::sdl::SdlRenderDevice*>(d->getRenderer()->device());
    if (!device) {
        return 1;
    }
    std::vector<uint8_t> px = benchkit::ballPixels(kSide, kSide);
    eng::Ref<eng::Texture2D> tex(eng::Texture2D::createWithPixels(px.data(), kSide, kSide));
    // In the format the engine's textures have, the one the target blits fastest.
    std::vector<uint8_t> argb(px.size());
    SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_RGBA32, px.data(), kSide * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), kSide * 4);
    SDL_Texture* rawTex = SDL_CreateTexture(device->renderer(), SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    SDL_UpdateTexture(rawTex, nullptr, argb.data(), kSide * 4);
    SDL_SetTextureBlendMode(rawTex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(rawTex, SDL_ScaleModeLinear);
    compareWithRaw(tex.get(), rawTex, device->renderer());
    SDL_DestroyTexture(rawTex);
    tex.reset();
    engineOverhead(px);
    benchkit::stop();
    return 0;
}
