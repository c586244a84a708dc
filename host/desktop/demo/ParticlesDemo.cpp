// A particle effect from a particle property list written at run time (designer keys), with
// the demo's ball image; a second, radial emitter circles beside it.
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "host/desktop/demo/ContentDemoArt.h"
#include "host/desktop/demo/Demo.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Saves the spark image and the property list that names it side by side, and returns the list's
// path for the particle loader.
std::string writeParticleFiles() {
    std::string folder = demoAssetFolder();
    eng::Image spark = eng::Image::filled(16, 16, {0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The middle of a 16 x 16 grid lies between texels 7 and 8, hence 7.5.
            float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            // Opacity falls off linearly with distance. The four middle texels, 0.71 away, get
            // alpha 232; a corner, 10.6 away, would go negative and is held at 0.
            float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 8.0f);
            uint8_t* p = &spark.rgba[(static_cast<size_t>(y) * 16 + x) * 4];
            // White everywhere, with the shape only in alpha, so that the spark adds no tint of
            // its own to the colours in the list.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(255 * a);
        }
    }
    spark.savePng(folder + "demo_spark.png");
    // Stores each number as a double, whether written as 160 or 1.1. The two blend factors below
    // bypass it and stay integers.
    auto r = [](double v) { return eng::Value(v); };
    // Speed 120 straight up against a pull of 140 peaks about 51 points high after 0.86 seconds,
    // so with a mean life of 1.1 seconds a typical spark rises and starts to fall. It shrinks from
    // 14 to 4 and fades to alpha 0 meanwhile.
    eng::ValueMap fountain{
        {"maxParticles", r(160)},
        {"duration", r(-1)},
        {"emitterType", r(0)},
        {"angle", r(90)},
        {"angleVariance", r(18)},
        {"speed", r(120)},
        {"speedVariance", r(25)},
        {"particleLifespan", r(1.1)},
        {"particleLifespanVariance", r(0.3)},
        {"gravityx", r(0)},
        {"gravityy", r(-140)},
        {"startParticleSize", r(14)},
        {"startParticleSizeVariance", r(4)},
        {"finishParticleSize", r(4)},
        {"startColorRed", r(1)},
        {"startColorGreen", r(0.7)},
        {"startColorBlue", r(0.2)},
        {"startColorAlpha", r(1)},
        {"finishColorRed", r(1)},
        {"finishColorGreen", r(0.2)},
        {"finishColorBlue", r(0.1)},
        {"finishColorAlpha", r(0)},
        {"sourcePositionVariancex", r(6)},
        {"sourcePositionVariancey", r(0)},
        {"blendFuncSource", eng::Value(770)},
        {"blendFuncDestination", eng::Value(1)},
        {"textureFileName", eng::Value("demo_spark.png")},
    };
    std::string path = folder + "demo_fountain.plist";
    std::string text = eng::PropertyList::write(eng::Value(fountain));
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return path;
}

} // namespace

void buildParticlesDemo(eng::Node* cell, const eng::Size& size) {
    // The files are written while the argument is evaluated, so they are in place before create
    // reads them.
    if (eng::ParticleSystem* fountain = eng::ParticleSystem::create(writeParticleFiles())) {
        fountain->setPosition(size.width * 0.35f, 14);
        cell->addChild(fountain);
    }
    // This emitter is configured in memory and needs no files. At 40 particles a second living 1.5
    // seconds, about 60 are alive at once, which is what maxParticles allows; raise them together.
    eng::ParticleConfig swirl;
    swirl.maxParticles = 60;
    swirl.emissionRate = 40;
    swirl.life = 1.5f;
    swirl.emitter = eng::ParticleConfig::Emitter::Radial;
    // Particles spiral inwards, from radius 34 to 4, turning 160 x 1.5 = 240 degrees on the way.
    // The angle variance of 180 either side lets them start anywhere on the circle.
    swirl.startRadius = 34;
    swirl.endRadius = 4;
    swirl.rotatePerSecond = 160;
    swirl.angleVar = 180;
    swirl.startSize = 9;
    swirl.endSize = 2;
    swirl.startColor = {0.4f, 0.7f, 1, 1};
    swirl.endColor = {0.7f, 0.3f, 1, 0};
    // The white ball leaves the hue to the start and end colours.
    if (eng::ParticleSystem* ps =
            eng::ParticleSystem::createWithConfig(swirl, demoBallTexture(16, 0xffffff))) {
        ps->setBlendAdditive(false);
        ps->setPosition(size.width * 0.75f, size.height * 0.55f);
        cell->addChild(ps);
    }
}
