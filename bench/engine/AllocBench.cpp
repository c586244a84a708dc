// Heap allocations per frame by the engine (C++ new; SDL's own mallocs are aside) in the
// steady state of a busy scene: animated SPX sprites (timers), moving sprites running
// actions, smoke particles, a motion streak, solid bars. Counted over 240 frames after a
// warm-up; the target is 0.
#include "BenchKit.h"

#include "engine/LayerColor.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"
#include "io/GE_Time.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"
#include "spx/SPX_Writer.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// The gate for the count: operator new looks at it on each call, and main raises it just around
// the measured frames, so building and warming up the scene leave no trace in the figure. Both
// variables are atomic because operator new can be entered from several threads at once.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Replaces the global operator new for the whole program, so library and engine code linked in is
// counted as well. Nothing in here may allocate with new, or the call would recurse.
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    }
    // malloc(0) may answer null, which would be mistaken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array counts once.
void* operator new[](std::size_t n) {
    return operator new(n);
}
// The memory came from malloc, so each form of delete has to hand it to free; a null pointer is
// fine there.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

uint32_t engineClock() {
    return eng::Clock::wallMillis();
}

// A looping 4-frame walk of three tiles a frame.
SPX_Data* walkData() {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    int body = w.AddTile(set, 0, 0, 32, 40);
    int leg = w.AddTile(set, 32, 0, 40, 24);
    int action = w.AddAction("walk", true);
    // The two leg elements slide towards each other by 2 a frame: x is -10 and 2 in frame 0, and
    // -4 for both in frame 3.
    for (int f = 0; f < 4; ++f) {
        int frame = w.AddFrame(-16, -64, 16, 0);
        w.AddElement(frame, set, body, 0, -16, -64);
        w.AddElement(frame, set, leg, 0, -10 + f * 2, -24);
        w.AddElement(frame, set, leg, 2, 2 - f * 2, -24);
        w.AddItem(action, frame, 50);
    }
    auto bytes = w.Build();
    auto* data = new SPX_Data();
    // On failure the half-read data is released here and main gets null, which ends the run with
    // status 1.
    if (data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())) != SPX_OK) {
        data->release();
        return nullptr;
    }
    return data;
}

eng::Scene* busyScene(eng::Texture2D* tex, SPX_Data* walk) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({30, 40, 60, 255}));
    for (int i = 0; i < 100; ++i) {
        auto* s = new SPX_Sprite();
        s->InitSprite(walk);
        // Twenty columns by five rows: i = 0 stands at (20, 40) and i = 99 at (742, 280), all
        // inside the 800 x 480 target.
        s->setPosition(20.0f + (i % 20) * 38.0f, 40.0f + (i / 20) * 60.0f);
        s->SetTransform(i % 2 == 0 ? 0 : 2);
        s->SetAction(0);
        scene->addChild(s);
        // Gives up the reference that came with new, leaving the sprite to the scene.
        s->release();
    }
    for (int i = 0; i < 50; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tex);
        s->setPosition(16.0f * i, 300);
        // The two moves cancel out, so a sprite is back where it began after each second and never
        // drifts off the target, however long the run.
        s->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(0.5f, {0, 40}), eng::MoveBy::create(0.5f, {0, -40})})));
        scene->addChild(s);
    }
    eng::ParticleConfig c;
    // 100 particles a second living 1.5 s make 150, so the cap is just what the emission can fill.
    c.maxParticles = 150;
    c.life = 1.5f;
    c.emissionRate = 100;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 60;
    c.startSize = 24;
    c.startColor = {0.6f, 0.6f, 0.6f, 0.8f};
    c.endColor = {0.6f, 0.6f, 0.6f, 0};
    for (int i = 0; i < 2; ++i) {
        eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(c, tex);
        p->setPosition(200.0f + 400.0f * i, 100);
        scene->addChild(p);
    }
    eng::MotionStreak* streak = eng::MotionStreak::create(0.5f, 2, 12, {255, 200, 80}, tex);
    streak->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveBy::create(0.7f, {300, 100}), eng::MoveBy::create(0.7f, {-300, -100})})));
    streak->setPosition(200, 200);
    scene->addChild(streak);
    for (int i = 0; i < 8; ++i) {
        eng::LayerColor* bar = eng::LayerColor::create({200, 60, 40, 255}, 150, 10);
        bar->setPosition(10, 460.0f - 14.0f * i);
        scene->addChild(bar);
    }
    return scene;
}

} // namespace

int main() {
    if (!benchkit::startOffscreen()) {
        return 1;
    }
    // Set before busyScene starts any SPX action, so the animations run on one clock from their
    // first frame.
    GE_SetTimeSource(engineClock);
    std::vector<uint8_t> px = benchkit::ballPixels(64, 64);
    eng::Ref<eng::Texture2D> tex(eng::Texture2D::createWithPixels(px.data(), 64, 64));
    SPX_Data* walk = walkData();
    if (!walk) {
        return 1;
    }
    tex->retain(); // the animation's share
    // The texture keeps its own reference count, so the shared_ptr's deleter calls release()
    // instead of delete. That release balances the retain() above; without the retain it would
    // drop a reference that belongs to tex.
    walk->GetBitmaps()[0].texture =
        std::shared_ptr<eng::Texture2D>(tex.get(), [](eng::Texture2D* t) { t->release(); });
    eng::Director* d = eng::Director::getInstance();
    d->replaceScene(busyScene(tex.get(), walk));
    walk->release();
    for (int i = 0; i < 240; ++i) { // particles reach their number, buffers their size
        d->mainLoop();
    }
    constexpr int kFrames = 240;
    // Zeroed before the gate opens, and the gate closes before printf, so the report's own work
    // stays out of the count.
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < kFrames; ++i) {
        d->mainLoop();
    }
    g_counting = false;
    // The verdict below tests the raw count and not this average: one allocation in 240 frames
    // prints as 0.00 and still reads MISSED.
    double perFrame = static_cast<double>(g_allocations.load()) / kFrames;
    std::printf("engine heap allocations per frame of a busy scene: %.2f (%ld in %d frames)%s\n",
                perFrame, g_allocations.load(), kFrames,
                g_allocations == 0 ? "  (target 0: met)" : "  (target 0: MISSED)");
    // Textures have to go while the device still exists. This drops main's share, and stop()
    // resets the director, with its scene, before it removes the device.
    tex.reset();
    GE_SetTimeSource(nullptr);
    benchkit::stop();
    return 0;
}
