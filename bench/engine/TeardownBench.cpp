// Time to tear a running scene down (exit, cleanup, release) per node, at 1,000, 8,000 and
// 32,000 nodes: the figure per node stays flat when teardown is linear. Median of 5 runs,
// the sizes alternating.
#include "BenchKit.h"

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"

#include <cstdio>

namespace {

// A scene of n nodes: layers of sprites, one in ten running an update, one in ten a timer
// and one in ten an action, as a battle's do.
eng::Scene* sceneOf(int n, eng::Texture2D* tex) {
    eng::Scene* scene = eng::Scene::create();
    int made = 1;
    while (made < n) {
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        ++made;
        for (int i = 0; i < 99 && made < n; ++i, ++made) {
            eng::Sprite* s = eng::Sprite::createWithTexture(tex);
            s->setPosition(static_cast<float>(i * 8 % 800), static_cast<float>(made % 480));
            if (i % 10 == 0) {
                s->scheduleUpdate();
            } else if (i % 10 == 1) {
                s->schedule(
                    "blink", [](float) {}, 0.5f);
            } else if (i % 10 == 2) {
                s->runAction(eng::RepeatForever::create(eng::MoveBy::create(1, {10, 0})));
            }
            layer->addChild(s);
        }
    }
    return scene;
}

double teardownSeconds(int n, eng::Texture2D* tex) {
    eng::Director* d = eng::Director::getInstance();
    d->replaceScene(sceneOf(n, tex));
    d->mainLoop();
    d->mainLoop();
    eng::Scene* empty = eng::Scene::create();
    double start = benchkit::now();
    d->replaceScene(empty);
    d->mainLoop(); // the old scene exits and goes
    return benchkit::now() - start;
}

} // namespace

int main() {
    if (!benchkit::startOffscreen()) {
        return 1;
    }
    std::vector<uint8_t> px = benchkit::ballPixels(8, 8);
    eng::Ref<eng::Texture2D> tex(eng::Texture2D::createWithPixels(px.data(), 8, 8));
    const int sizes[] = {1000, 8000, 32000};
    std::vector<double> samples[3];
    for (int round = 0; round < 5; ++round) {
        for (int k = 0; k < 3; ++k) {
            samples[k].push_back(teardownSeconds(sizes[k], tex.get()));
        }
    }
    std::printf("%8s %12s %12s\n", "nodes", "teardown ms", "ns/node");
    for (int k = 0; k < 3; ++k) {
        double s = benchkit::median(samples[k]);
        std::printf("%8d %12.3f %12.1f\n", sizes[k], s * 1e3, s * 1e9 / sizes[k]);
    }
    tex.reset();
    benchkit::stop();
    return 0;
}
