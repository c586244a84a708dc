// Draw cost of 200 animated SPX sprites per frame on the offscreen renderer (every other one
// mirrored), next to plain engine sprites showing the same tiles with the same mirroring.
#include "engine/Clock.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "io/GE_Time.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"
#include "spx/SPX_Writer.h"
#include "tests/support/Headless.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSprites = 200;

uint32_t engineClock() {
    return eng::Clock::wallMillis();
}

// A 4-frame walk of 3 tiles per frame (body, two legs) on a 64 x 64 image.
SPX_Data* walkData() {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    int body = w.AddTile(set, 0, 0, 32, 40);
    int leg = w.AddTile(set, 32, 0, 40, 24);
    int action = w.AddAction("walk", true);
    for (int f = 0; f < 4; ++f) {
        int frame = w.AddFrame(-16, -64, 16, 0);
        w.AddElement(frame, set, body, 0, -16, -64);
        w.AddElement(frame, set, leg, 0, -10 + f * 2, -24);
        w.AddElement(frame, set, leg, 2, 2 - f * 2, -24);
        w.AddCollide(frame, -12, -60, 12, 0);
        w.AddItem(action, frame, 50);
    }
    auto bytes = w.Build();
    auto* data = new SPX_Data();
    if (data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size())) != SPX_OK) {
        data->release();
        return nullptr;
    }
    return data;
}

eng::Texture2D* texture() {
    eng::Image img = eng::Image::filled(64, 64, eng::Color4B{200, 120, 60, 255});
    return eng::Texture2D::createWithPixels(img.rgba.data(), img.width, img.height);
}

void BM_Draw200SpxSprites(benchmark::State& state) {
    bulwark::test::Headless h;
    GE_SetTimeSource(engineClock);
    eng::Texture2D* tex = texture();
    SPX_Data* data = walkData();
    if (tex == nullptr || data == nullptr) {
        state.SkipWithError("set-up failed");
        return;
    }
    tex->retain(); // the factory's reference belongs to the autorelease pool
    data->GetBitmaps()[0].texture =
        std::shared_ptr<eng::Texture2D>(tex, [](eng::Texture2D* t) { t->release(); });
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        auto* s = new SPX_Sprite();
        s->InitSprite(data);
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(20.0f + (i % 20) * 38.0f, 20.0f + (i / 20) * 44.0f);
        s->SetTransform(i % 2 == 0 ? 0 : 2);
        s->SetSequenceIndex(i % 4);
        scene->addChild(s);
        s->release();
    }
    data->release();
    h.run(scene);
    for (auto _ : state) {
        h.step(1);
    }
    state.counters["sprites"] = kSprites;
    state.counters["tiles_per_frame"] = kSprites * 3;
    GE_SetTimeSource(nullptr);
}
BENCHMARK(BM_Draw200SpxSprites)->Unit(benchmark::kMillisecond);

void BM_Draw600PlainSpritesSameTiles(benchmark::State& state) {
    bulwark::test::Headless h;
    eng::Texture2D* tex = texture();
    eng::Scene* scene = eng::Scene::create();
    // The same tiles as the animation: per figure one 32 x 40 body and two 8 x 24 legs.
    for (int i = 0; i < kSprites * 3; ++i) {
        int figure = i / 3;
        bool body = i % 3 == 0;
        eng::Sprite* s = eng::Sprite::createWithTexture(tex, body ? eng::Rect(0, 0, 32, 40)
                                                                  : eng::Rect(32, 0, 8, 24));
        s->setAnchorPoint(eng::Vec2(0, 0));
        s->setPosition(20.0f + (figure % 20) * 38.0f + (body ? 0 : (i % 3) * 10.0f),
                       20.0f + (figure / 20) * 44.0f);
        s->setFlipX(figure % 2 == 1); // as the animated figures: every other one mirrored
        scene->addChild(s);
    }
    h.run(scene);
    for (auto _ : state) {
        h.step(1);
    }
    state.counters["sprites"] = kSprites * 3;
}
BENCHMARK(BM_Draw600PlainSpritesSameTiles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
