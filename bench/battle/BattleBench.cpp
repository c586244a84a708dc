// Two figures of the battle, printed in one run:
//  1. A heavy late-game frame — 40 soldiers walking and firing, 150 effects, smoke, the HUD —
//     drawn offscreen on the software device: ms per engine frame (update + draw) against a raw
//     loop that replays the same frame's recorded geometry batches straight to the device
//     (target: engine within 2x of raw); the same replay on SDL's software renderer, the device
//     headless runs had before (target: software <= 0.35x SDL); and a plain blend loop writing
//     as many pixels as the frame writes (target: software replay <= 2x the loop). With --renderer
//     gles the frame is drawn by the OpenGL ES 2 device on an EGL context without a window, against
//     the same geometry replayed by plain GL ES 2 calls (each frame waited for with glFinish on
//     both sides). Target: engine within 1.3x of raw. With --window the frames go to a real
//     window (the GLES device in an SDL-made GL ES 2 context, or the software device) as fast
//     as they come: frames per second of a battle and of the heavy frame.
//  2. A whole level (2-2: scene 1, level 1) played headless by a bot that taps the soldiers' weak
//     spots: simulated seconds per wall second, drawing every frame and, as a headless run
//     does, drawing none that nobody looks at. Target for the latter: at least 200x real time.
//
// Usage: bench_battle [--renderer gles|software] [--window] [CONTENT_DIR] (default: the build's
// content folder). With BULWARK_BENCH_SEED=N in the environment only the level is played, with
// random seed N.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "bench/battle/RawGlesReplay.h"
#include "bench/engine/BenchKit.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "engine/TouchDispatcher.h"
#include "engine/UserDefault.h"
#include "engine/backend/RenderDevice.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftRenderDevice.h"
#include "engine/backend/soft/TriangleSpans.h"
#include "io/GE_Path.h"
#include "io/GE_Time.h"
#include "spx/SPX_Sprite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// One geometry submission of a frame.
struct Batch {
    eng::DeviceTexture* texture;
    std::vector<eng::Vertex> vertices;
    std::vector<int> indices;
    eng::BlendMode blend;
};

/// A device that forwards to the offscreen device and, while recording, keeps every batch.
/// With a second device (SDL's software renderer), every texture is made there too, so that a
/// recorded frame can be replayed there.
class RecordingDevice : public eng::RenderDevice {
public:
    RecordingDevice(std::unique_ptr<eng::RenderDevice> inner,
                    std::unique_ptr<eng::RenderDevice> shadow)
        : inner_(std::move(inner)), shadow_(std::move(shadow)) {}
    eng::DeviceTexture* createTexture(const uint8_t* rgba, int w, int h, bool linear) override {
        eng::DeviceTexture* t = inner_->createTexture(rgba, w, h, linear);
        if (t && shadow_) {
            shadows_[t] = shadow_->createTexture(rgba, w, h, linear);
        }
        return t;
    }
    eng::DeviceTexture* loadTexture(const std::string& path, int& w, int& h, bool linear) override {
        eng::DeviceTexture* t = inner_->loadTexture(path, w, h, linear);
        if (t && shadow_) {
            int sw = 0, sh = 0;
            shadows_[t] = shadow_->loadTexture(path, sw, sh, linear);
        }
        return t;
    }
    bool updateTexture(eng::DeviceTexture* tex, const uint8_t* rgba) override {
        if (shadow_) {
            shadow_->updateTexture(shadows_[tex], rgba);
        }
        return inner_->updateTexture(tex, rgba);
    }
    void setTextureFilter(eng::DeviceTexture* tex, bool linear) override {
        if (shadow_) {
            shadow_->setTextureFilter(shadows_[tex], linear);
        }
        inner_->setTextureFilter(tex, linear);
    }
    void destroyTexture(eng::DeviceTexture* tex) override {
        if (auto it = shadows_.find(tex); it != shadows_.end()) {
            shadow_->destroyTexture(it->second);
            shadows_.erase(it);
        }
        inner_->destroyTexture(tex);
    }
    void clear(eng::Color4B c) override { inner_->clear(c); }
    void drawGeometry(eng::DeviceTexture* tex, const eng::Vertex* v, int nv, const int* idx, int ni,
                      eng::BlendMode blend) override {
        if (recording) {
            frame.push_back({tex, std::vector<eng::Vertex>(v, v + nv),
                             idx ? std::vector<int>(idx, idx + ni) : std::vector<int>(), blend});
        }
        inner_->drawGeometry(tex, v, nv, idx, ni, blend);
    }
    void present() override { inner_->present(); }
    int outputWidth() const override { return inner_->outputWidth(); }
    int outputHeight() const override { return inner_->outputHeight(); }
    bool readPixels(eng::Image& out) override { return inner_->readPixels(out); }

    eng::RenderDevice* inner() const { return inner_.get(); }
    eng::RenderDevice* shadow() const { return shadow_.get(); }
    /// The shadow device's copy of a texture of the inner one.
    eng::DeviceTexture* shadowOf(eng::DeviceTexture* t) const {
        auto it = shadows_.find(t);
        return it == shadows_.end() ? nullptr : it->second;
    }
    bool recording = false;
    std::vector<Batch> frame;

private:
    std::unique_ptr<eng::RenderDevice> inner_;
    std::unique_ptr<eng::RenderDevice> shadow_;
    std::map<eng::DeviceTexture*, eng::DeviceTexture*> shadows_;
};

// Runs frame() for at least a second (after a warm-up); answers ms per frame.
template <class F> double msPerFrame(F&& frame) {
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    const auto start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    while (elapsed < 1.0 || frames < 20) {
        frame();
        ++frames;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return 1000.0 * elapsed / frames;
}

// Pixels the frame's triangles cover on an 800 x 480 target (each time one is drawn).
double pixelsWritten(const std::vector<Batch>& frame) {
    double pixels = 0;
    for (const Batch& b : frame) {
        for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
            float x[3], y[3];
            for (int k = 0; k < 3; ++k) {
                const eng::Vertex& p = b.vertices[static_cast<size_t>(b.indices[i + k])];
                x[k] = p.x;
                y[k] = p.y;
            }
            eng::soft::forEachSpan(x, y, 800, 480, [&](int, int a, int e) { pixels += e - a; });
        }
    }
    return pixels;
}

// Ms per replay of a recorded frame on a device, each texture taken through `texture`.
template <class Texture>
double replayMs(eng::RenderDevice* device, const std::vector<Batch>& frame, Texture&& texture) {
    return msPerFrame([&] {
        device->clear({0, 0, 0, 255});
        for (const Batch& b : frame) {
            device->drawGeometry(b.texture ? texture(b.texture) : nullptr, b.vertices.data(),
                                 static_cast<int>(b.vertices.size()),
                                 b.indices.empty() ? nullptr : b.indices.data(),
                                 static_cast<int>(b.indices.size()), b.blend);
        }
        device->present();
    });
}

uint32_t engineTime() {
    return eng::Clock::wallMillis();
}

std::string enginePath(const char* name) {
    return name != nullptr ? eng::FileUtils::getInstance()->fullPathForFilename(name)
                           : std::string();
}

void openLevel(int scene, int level) {
    g_GameLevel = scene;
    g_GameSmlLevel = level;
    g_nHelpID = 100;
    eng::Director* d = eng::Director::getInstance();
    d->replaceScene(createBattleScene());
    d->mainLoop();
}

// Keeps 40 soldiers on the field, walking or attacking, and 150 effects alive.
class HeavyLoad : public eng::Node {
public:
    bool init() override {
        eng::Node::init();
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        GameLayer* layer = GameLayer::shareScreenLayers();
        if (layer == nullptr) {
            return;
        }
        g_GameRoleHP = 1.0f; // the player never falls
        int soldiers = 0;
        for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
            soldiers += (e->kind >= 1 && e->kind <= 4 && e->hp > 0) ? 1 : 0;
        }
        for (; soldiers < 40; ++soldiers) {
            const eng::Vec2 p(static_cast<float>(20 + drand48() * 760),
                              static_cast<float>(100 + drand48() * 140));
            Enemy* e = Enemy::createEnemy(1 + soldiers % 4, p, 0.8f, 0);
            e->hp = e->maxHp = 1e9f;
            layer->addEnemy(e);
        }
        layer->zBuf();
        int effects = static_cast<int>(layer->effectBatch->getChildrenCount());
        static constexpr int kKinds[] = {1, 3, 4, 2, 24};
        for (int i = 0; effects < 150; ++effects, ++i) {
            const eng::Vec2 p(static_cast<float>(drand48() * 800),
                              static_cast<float>(80 + drand48() * 300));
            layer->effectBatch->addChild(EffectSprite::creatEffectSprite(kKinds[i % 5], p, 1.0f));
        }
        if (!smoke_) {
            for (int i = 0; i < 6; ++i) {
                const eng::Vec2 p(static_cast<float>(100 + 120 * i), 150);
                layer->addChild(EffectSprite::creatEffectSprite(11, p, 0.55f), 500);
            }
            smoke_ = true;
        }
        // The player fires the automatic gun at the middle of the field.
        layer->currentGun = 4;
        layer->firing = 1;
        layer->aimPoint = eng::Vec2(static_cast<float>(drand48() * 800), 300);
    }

private:
    bool smoke_ = false;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// GL on a shared machine: the engine's frames (waited for with glFinish) and the recorded
// frame replayed by plain GL ES 2 calls take turns, five rounds each; the medians, in ms.
void glesSides(const std::vector<Batch>& frame, double& engineMs, double& rawMs) {
    std::unique_ptr<RawGlesReplay> replay = RawGlesReplay::create(800, 480);
    if (!replay) {
        return;
    }
    std::vector<RawGlesReplay::Batch> batches;
    for (const Batch& b : frame) {
        batches.push_back({eng::gles::GlesRenderDevice::glName(b.texture), b.vertices.data(),
                           static_cast<int>(b.vertices.size()), b.indices.data(),
                           static_cast<int>(b.indices.size()), b.blend});
    }
    eng::Director* d = eng::Director::getInstance();
    std::vector<double> engine, raw;
    for (int round = 0; round < 5; ++round) {
        engine.push_back(msPerFrame([d] {
            d->mainLoop();
            finishGl();
        }));
        raw.push_back(msPerFrame([&] { replay->drawFrame(batches); }));
    }
    engineMs = median(engine);
    rawMs = median(raw);
}

// The heavy frame's figures, in ms.
struct HeavyFrame {
    double engine = 0;    // update + draw
    double replay = 0;    // the recorded geometry, replayed on the same device
    double sdlReplay = 0; // the same on SDL's software renderer (software device only)
    double blendLoop = 0; // a plain blend loop writing as many pixels
    double pixels = 0;
    std::size_t batches = 0, quads = 0;
};

HeavyFrame heavyFrame(RecordingDevice& device, bool gles) {
    openLevel(4, 1);
    eng::Director* d = eng::Director::getInstance();
    Game_Qiang_Type_Level[4] = {0, 1, 0};
    if (eng::Scene* scene = Singleton<Global>::instance()->gameScene) {
        scene->addChild(eng::createAutoreleased<HeavyLoad>());
    }
    for (int i = 0; i < 120; ++i) { // the load builds up
        d->mainLoop();
    }
    HeavyFrame f;
    f.engine = gles ? 0 : msPerFrame([d] { d->mainLoop(); });

    device.frame.clear();
    device.recording = true;
    d->mainLoop();
    device.recording = false;
    std::vector<Batch> frame = std::move(device.frame);
    for (const Batch& b : frame) {
        f.quads += (b.indices.empty() ? b.vertices.size() : b.indices.size()) / 6;
    }
    f.batches = frame.size();
    if (gles) {
        glesSides(frame, f.engine, f.replay);
        return f;
    }
    f.replay = replayMs(device.inner(), frame, [](eng::DeviceTexture* t) { return t; });
    f.sdlReplay =
        replayMs(device.shadow(), frame, [&](eng::DeviceTexture* t) { return device.shadowOf(t); });
    f.pixels = pixelsWritten(frame);
    f.blendLoop = benchkit::plainBlendNsPerPixel() * f.pixels * 1e-6;
    return f;
}

// The first listed object a shot at p hits, or null.
Enemy* firstHit(GameLayer* layer, const eng::Vec2& p) {
    for (const eng::Ref<Enemy>& o : layer->getArrayForEnemy()) {
        if (o->hp <= 0 || o->getParent() == nullptr) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            if (o->isHit(k, p)) {
                return o.get();
            }
        }
    }
    return nullptr;
}

// The HUD's buttons (gun list, reload, grenade, shield, air support), where a tap is no shot.
bool onHudButton(const eng::Vec2& p) {
    static constexpr eng::Rect kButtons[] = {
        {0, 66, 154, 104}, {704, 89, 92, 92},   {702, 1, 92, 92},
        {554, 1, 92, 92},  {696, 194, 104, 92},
    };
    for (const eng::Rect& r : kButtons) {
        if (r.containsPoint(p)) {
            return true;
        }
    }
    return false;
}

// A point of the first soldier on the field off the HUD's buttons, for a grenade.
bool grenadeTarget(GameLayer* layer, eng::Vec2& out) {
    for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
        if (e->kind < 1 || e->kind > 4 || e->hp <= 0 || e->sprite == nullptr) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const eng::Rect r = e->getZone(k);
            for (float f : {0.5f, 0.9f, 0.1f}) {
                out = eng::Vec2(r.getMidX(), r.getMinY() + f * r.size.height);
                if (out.x > 0 && out.x < 800 && out.y > 0 && out.y < 380 && !onHudButton(out)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Where the bot shoots: the centre of a soldier's zone (the weak spot first) that a shot
// reaches; failing that, the cover in front of a soldier's head.
bool aimPoint(GameLayer* layer, eng::Vec2& out) {
    bool cover = false;
    for (int k = 0; k < 4; ++k) {
        for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
            if (e->kind < 1 || e->kind > 4 || e->hp <= 0 || e->sprite == nullptr) {
                continue;
            }
            const eng::Rect r = e->getZone(k);
            const eng::Vec2 p(r.getMidX(), r.getMidY());
            if (p.x <= 0 || p.x >= 800 || p.y <= 0 || p.y >= 380 || onHudButton(p)) {
                continue;
            }
            Enemy* first = firstHit(layer, p);
            if (first == e.get()) {
                out = p;
                return true;
            }
            if (!cover && first != nullptr && first->kind == 100) {
                out = p;
                cover = true;
            }
        }
    }
    return cover;
}

// Plays level 2-2 (scene 1, level 1) to its end with a bot, drawing every frame or none;
// answers simulated seconds per wall second.
double playedLevel(bool drawAll, int& framesPlayed, bool& won, double& perCpuSecond) {
    srand48(std::getenv("BULWARK_BENCH_SEED") ? std::atol(std::getenv("BULWARK_BENCH_SEED")) : 99);
    eng::Director* d = eng::Director::getInstance();
    d->getRenderer()->setDrawOnRequest(!drawAll);
    openLevel(1, 1);
    eng::TouchDispatcher* touches = d->getTouchDispatcher();
    Game_Qiang_Type_Level[4] = {0, 10, 0};
    GameLayer* layer = GameLayer::shareScreenLayers();
    layer->currentGun = 4;
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    int frames = 0;
    int lastProgress = 0, progressAt = 0;
    while (CanvasIndex == 20 && frames < 60 * 60 * 10) {
        g_GameRoleHP = 1.0f; // the bot aims, it does not dodge: the level is played to its end
        if (g_CJ_KillNpc != lastProgress) {
            lastProgress = g_CJ_KillNpc;
            progressAt = frames;
        }
        eng::Vec2 p;
        if (frames - progressAt > 600 && g_GameLeiPack > 0 && grenadeTarget(layer, p)) {
            // A soldier behind sandbags: a grenade's blast passes cover, as a player would know.
            GameLeiFire = 1;
            layer->savedGun = layer->currentGun;
            layer->currentGun = 9;
            touches->touchBegan(0, p);
            d->mainLoop();
            touches->touchEnded(0, p);
            GameLeiFire = 0;
            layer->currentGun = layer->savedGun;
            progressAt = frames;
            ++frames;
        } else if (frames % 6 == 0 && aimPoint(layer, p)) {
            touches->touchBegan(0, p);
            d->mainLoop();
            touches->touchEnded(0, p);
            ++frames;
        }
        d->mainLoop();
        ++frames;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    perCpuSecond = (frames / 60.0) / cpu;
    framesPlayed = frames;
    if (CanvasIndex == 20) {
        std::printf("level still running: %d soldiers alive, %d to send\n", GameSceneNpc,
                    GameSumNpc);
        std::printf("  gun %d rounds %d spare %d reload %d firing %d shield %d lei %d\n",
                    layer->currentGun, layer->loadedRounds[4], g_GunZD[4], blockData, layer->firing,
                    GameonDun, GameLeiFire);
        for (const eng::Ref<Enemy>& e : layer->getArrayForEnemy()) {
            if (e->kind <= 4) {
                const eng::Rect r = e->getZone(0);
                std::printf("  kind %d at %.0f,%.0f state %d hp %.0f zone0 %.0f,%.0f %.0fx%.0f\n",
                            e->kind, e->getSpritePosition().x, e->getSpritePosition().y, e->state,
                            e->hp, r.origin.x, r.origin.y, r.size.width, r.size.height);
            }
        }
    }
    won = CanvasIndex == 50;
    return (frames / 60.0) / wall;
}

// Frames per second in a window, as fast as they come (no pacing; a window under Xvfb has no
// vertical sync): a battle of level 3-6, and the heavy frame.
void windowFps(bool gles) {
    eng::Director* d = eng::Director::getInstance();
    auto fps = [d](int frames) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            d->mainLoop();
        }
        return frames / std::chrono::duration<double>(Clock::now() - start).count();
    };
    const char* device = gles ? "GLES device" : "software device";
    openLevel(2, 5);
    fps(60);
    std::printf("window (%s): battle 3-6 at %.0f frames per second\n", device, fps(600));
    if (eng::Scene* scene = Singleton<Global>::instance()->gameScene) {
        scene->addChild(eng::createAutoreleased<HeavyLoad>());
    }
    fps(120); // the load builds up
    std::printf("window (%s): heavy battle frame at %.0f frames per second\n", device, fps(300));
}

} // namespace

int main(int argc, char** argv) {
    std::string content = BULWARK_BENCH_CONTENT_DIR;
    bool gles = false, windowed = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
            gles = std::strcmp(argv[++i], "gles") == 0;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            windowed = true;
        } else {
            content = argv[i];
        }
    }
    if (!eng::sdl::initPlatform(windowed)) {
        return 1;
    }
    std::unique_ptr<eng::sdl::Window> window;
    std::unique_ptr<eng::RenderDevice> inner, shadow;
    if (windowed) {
        window = eng::sdl::Window::open("bench_battle", 800, 480, false,
                                        gles ? eng::sdl::WindowDevice::Gles
                                             : eng::sdl::WindowDevice::Software);
        inner = window ? window->takeDevice() : nullptr;
    } else if (gles) {
        inner = eng::gles::GlesRenderDevice::createOffscreen(800, 480);
    } else {
        inner = std::make_unique<eng::soft::SoftRenderDevice>(800, 480);
        shadow = eng::sdl::createOffscreenDevice(800, 480);
    }
    if (!inner) {
        return 1;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bulwark-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setWritablePath(data.string() + "/");
    files->setSearchPaths({content + "/"});
    eng::Director* d = eng::Director::getInstance();
    auto recorder = std::make_unique<RecordingDevice>(std::move(inner), std::move(shadow));
    RecordingDevice* device = recorder.get();
    d->setRenderDevice(std::move(recorder));
    d->setAnimationInterval(1.0 / 60.0);
    eng::Clock::useSimulated();
    eng::AudioEngine::start(eng::AudioBackendKind::Recording, true);
    GE_SetTimeSource(&engineTime);
    GE_SetResourcePathResolver(&enginePath);
    GameOpenInit();

    if (windowed) {
        windowFps(gles);
        d->reset();
        d->setRenderDevice(nullptr); // before the window it draws into
        window.reset();
        eng::sdl::quitPlatform();
        return 0;
    }
    if (!std::getenv("BULWARK_BENCH_SEED")) {
        const HeavyFrame f = heavyFrame(*device, gles);
        auto verdict = [](double ratio, double target) {
            return ratio <= target ? "met" : "MISSED";
        };
        const double target = gles ? 1.3 : 2.0, replay = f.replay > 0 ? f.replay : 1;
        std::printf("heavy battle frame: %zu batches, about %zu quads\n", f.batches, f.quads);
        std::printf("heavy battle frame (%s): engine %.3f ms, raw replay %.3f ms, ratio %.2f "
                    "(target <= %.1f: %s)\n",
                    gles ? "GLES device" : "software device", f.engine, f.replay, f.engine / replay,
                    target, verdict(f.engine / replay, target));
        if (!gles) {
            std::printf("  the same replay on SDL's software renderer: %.3f ms; software / SDL "
                        "%.2f (target <= 0.35: %s); engine frame / SDL replay %.2f\n",
                        f.sdlReplay, f.replay / f.sdlReplay, verdict(f.replay / f.sdlReplay, 0.35),
                        f.engine / f.sdlReplay);
            std::printf("  a plain blend loop writing as many pixels (%.2f Mpx): %.3f ms; "
                        "software / loop %.2f (target <= 2: %s)\n",
                        f.pixels * 1e-6, f.blendLoop, f.replay / f.blendLoop,
                        verdict(f.replay / f.blendLoop, 2));
        }
    }

    // The level's speed is the headless runner's figure, drawn in software.
    if (!gles) {
        for (bool drawAll : {false, true}) {
            int frames = 0;
            bool won = false;
            double perCpu = 0;
            const double speed = playedLevel(drawAll, frames, won, perCpu);
            std::printf("headless level 2-2, %s: %s after %d frames (%.1f s of play): %.1fx real "
                        "time %s\n",
                        drawAll ? "every frame drawn" : "drawn when looked at",
                        won ? "won" : "not won", frames, frames / 60.0, speed,
                        drawAll        ? ""
                        : speed >= 200 ? "(target >= 200x: met)"
                                       : "(target >= 200x: MISSED)");
            std::printf("  per second of CPU time (what an unloaded machine gives): %.1fx\n",
                        perCpu);
        }
    }

    d->reset();
    eng::UserDefault::destroyInstance();
    eng::AudioEngine::destroyInstance();
    d->setRenderDevice(nullptr);
    GE_SetTimeSource(nullptr);
    GE_SetResourcePathResolver(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    eng::sdl::quitPlatform();
    return 0;
}
