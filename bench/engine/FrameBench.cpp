// Milliseconds per frame, offscreen, of what a battle draws: a full-screen background and
// HUD bars of solid colour, smoke particles, soldiers facing both ways, and all of them at
// once, on the software device and on SDL's software renderer. Each scene is timed in
// alternating rounds with the others and the median is printed; mirrored sprites are also
// printed against plain ones (the target is about 1, the mirrored draw staying a copy).
#include "BenchKit.h"

#include "engine/LayerColor.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The corners outside the ball keep alpha 0, so sprites with this picture need blending. The
// caller takes the result into an eng::Ref, as main does.
eng::Texture2D* picture(int w, int h) {
    std::vector<uint8_t> px = benchkit::ballPixels(w, h);
    return eng::Texture2D::createWithPixels(px.data(), w, h);
}

// Alpha is 255 everywhere, and the colour bytes wrap at 256, so x = 300 gives red 44.
eng::Texture2D* opaquePicture(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    return eng::Texture2D::createWithPixels(px.data(), w, h);
}

// One background, twelve bars and four panels: the 17 fills that the first case's label speaks of.
void addHud(eng::Node* scene) {
    scene->addChild(eng::LayerColor::create({30, 40, 60, 255})); // the background colour
    for (int i = 0; i < 12; ++i) {                               // bars: health, energy, ...
        eng::LayerColor* bar = eng::LayerColor::create({200, static_cast<uint8_t>(20 * i), 40, 255},
                                                       160.0f + 10.0f * i, 12);
        // i % 2 picks the column and the whole-number i / 2 the row: i = 5 lands at (400, 408),
        // 210 wide. The widest bar on the left ends at x = 270, so the columns don't overlap.
        bar->setPosition(10.0f + 390.0f * static_cast<float>(i % 2), 440.0f - 16.0f * (i / 2));
        scene->addChild(bar);
    }
    for (int i = 0; i < 4; ++i) { // translucent panels
        // Alpha 120 makes these blended fills, where the bars above are opaque.
        eng::LayerColor* panel = eng::LayerColor::create({0, 0, 0, 120}, 180, 60);
        panel->setPosition(20.0f + 190.0f * static_cast<float>(i), 10);
        scene->addChild(panel);
    }
}

void addSmoke(eng::Node* scene, eng::Texture2D* puff, int systems) {
    eng::ParticleConfig c;
    // Emission of 100 a second over a mean life of 1.5 s gives 150 particles a system, hence 600
    // for the four systems in the smoke case.
    c.maxParticles = 150;
    c.life = 1.5f;
    c.lifeVar = 0.3f;
    c.emissionRate = 100;
    c.angle = 90;
    c.angleVar = 30;
    c.speed = 60;
    c.speedVar = 20;
    c.startSize = 24;
    c.startSizeVar = 6;
    c.startColor = {0.6f, 0.6f, 0.6f, 0.8f};
    c.endColor = {0.6f, 0.6f, 0.6f, 0};
    c.blendDestination = 771; // normal blending: smoke
    for (int i = 0; i < systems; ++i) {
        eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(c, puff);
        p->setPosition(100.0f + 200.0f * static_cast<float>(i), 120);
        scene->addChild(p);
    }
}

void addSoldiers(eng::Node* scene, eng::Texture2D* soldier, int n, bool mirroredHalf,
                 bool allMirrored) {
    for (int i = 0; i < n; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(soldier);
        // Computed rather than random, so the plain and mirrored cases put their sprites in the
        // same places and differ only in the flip. x takes 20 values from 30 to 733 and y runs
        // from 100 to 399; i = 7 gives (289, 171). The pattern repeats after 300 sprites, so a
        // thousand of them overlap heavily.
        s->setPosition(30.0f + static_cast<float>((i * 37) % 740),
                       100.0f + static_cast<float>((i * 53) % 300));
        // allMirrored overrules mirroredHalf, which flips the odd-numbered soldiers only.
        s->setFlipX(allMirrored || (mirroredHalf && i % 2 == 1));
        scene->addChild(s);
    }
}

// A row of the table: the label to print and the function that fills an empty scene. build runs
// again in every round, so it must not rely on anything left from the round before.
struct Case {
    std::string name;
    std::function<void(eng::Scene*)> build;
};

std::vector<std::string> names; // of the cases, in order

// Ms per frame of each case on one device (the director's), medians of alternating rounds.
std::vector<double> timeCases(benchkit::Device device) {
    eng::Director* d = eng::Director::getInstance();
    d->setRenderDevice(benchkit::makeDevice(device));
    eng::Ref<eng::Texture2D> puff(picture(32, 32)), soldier(picture(48, 64)),
        background(opaquePicture(800, 480));
    const Case cases[] = {
        {"solid fills (background + 16 bars)", [](eng::Scene* s) { addHud(s); }},
        {"smoke (4 systems, 600 particles)", [&](eng::Scene* s) { addSmoke(s, puff.get(), 4); }},
        {"1000 plain sprites 48x64",
         [&](eng::Scene* s) { addSoldiers(s, soldier.get(), 1000, false, false); }},
        {"1000 mirrored sprites 48x64",
         [&](eng::Scene* s) { addSoldiers(s, soldier.get(), 1000, false, true); }},
        {"battle (picture, 60 soldiers, smoke, HUD)",
         [&](eng::Scene* s) {
             eng::Sprite* bg = eng::Sprite::createWithTexture(background.get());
             bg->setAnchorPoint({0, 0});
             s->addChild(bg);
             addSoldiers(s, soldier.get(), 60, true, false);
             addSmoke(s, puff.get(), 2);
             addHud(s);
         }},
    };
    std::vector<benchkit::Side> sides;
    for (const Case& c : cases) {
        sides.push_back({[&c, d] {
                             eng::Scene* scene = eng::Scene::create();
                             c.build(scene);
                             d->replaceScene(scene);
                             for (int i = 0; i < 120; ++i) { // particles reach their number
                                 d->mainLoop();
                             }
                         },
                         [d] { d->mainLoop(); }, [d] { d->reset(); }});
    }
    std::vector<double> spf = benchkit::alternate(sides, 7, 0.3);
    names.clear();
    for (const Case& c : cases) {
        names.push_back(c.name);
    }
    return spf;
}

} // namespace

int main() {
    if (!benchkit::startOffscreen()) {
        return 1;
    }
    std::vector<double> soft = timeCases(benchkit::Device::Soft);
    std::vector<double> sdl = timeCases(benchkit::Device::Sdl);
    std::printf("%-44s %10s %10s %8s\n", "ms/frame (offscreen 800x480, median of 7)", "software",
                "SDL", "sw / SDL");
    for (size_t i = 0; i < soft.size(); ++i) {
        std::printf("%-44s %10.3f %10.3f %8.2f\n", names[i].c_str(), soft[i] * 1e3, sdl[i] * 1e3,
                    soft[i] / sdl[i]);
    }
    std::printf("mirrored / plain sprites: software %.2f, SDL %.2f\n", soft[3] / soft[2],
                sdl[3] / sdl[2]);
    benchkit::stop();
    return 0;
}
