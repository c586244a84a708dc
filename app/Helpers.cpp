/*
 * Gives the other modules saturating arithmetic, random floats, looping frame animations, particle
 * effects, sprite batches and scene changes. The functions keep no state of their own; what they
 * share lies in the engine's caches, the director and the C library's random sequence. Several
 * accept a missing picture, file or node and then do less, so a screen can go on without that
 * part.
 */
#include "app/Helpers.h"

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Interval.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

void addSaturating(int32_t& value, int64_t amount) {
    int64_t sum = 0;
    // The 64-bit sum can overflow only when both operands have the same sign, so the sign of
    // amount tells which end was passed. The clamp then brings the sum into int32: 2147483600 plus
    // 100 gives 2147483700 and is stored as 2147483647.
    if (__builtin_add_overflow(int64_t{value}, amount, &sum)) {
        sum = amount > 0 ? INT64_MAX : INT64_MIN;
    }
    value = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

eng::SpriteBatchNode* createBatchOrEmpty(const char* imageFile, unsigned capacity) {
    eng::SpriteBatchNode* batch = eng::SpriteBatchNode::create(imageFile, capacity);
    return batch != nullptr ? batch : eng::SpriteBatchNode::createWithTexture(nullptr, capacity);
}

float getRandFloatFrom(int32_t bits, float low, float high) {
    // Dividing by 2^31 keeps u below 1 for the largest draw. With low 0 and high 7 the span is 8,
    // and that draw gives about 7.9999999963, which as a float becomes 8; the test below then
    // returns the float just under 8.
    const double u = static_cast<double>(bits) / 2147483648.0;
    const double span = static_cast<double>(high) + 1.0 - static_cast<double>(low);
    const float value = static_cast<float>(static_cast<double>(low) + span * u);
    // Draws within half a float step of the open end round onto it; (int) of such a value
    // would be one past the range that callers index tables with.
    const float openEnd = static_cast<float>(static_cast<double>(high) + 1.0);
    if ((span > 0.0 && value >= openEnd) || (span < 0.0 && value <= openEnd)) {
        return std::nextafter(openEnd, low);
    }
    return value;
}

float getRandFloat(float low, float high) {
    return getRandFloatFrom(static_cast<int32_t>(lrand48()), low, high);
}

void creatFrameAnimation(eng::Node* node, eng::SpriteFrameCache* cache, const char* nameFormat,
                         int first, int last, float delay) {
    if (node == nullptr || cache == nullptr || nameFormat == nullptr) {
        return;
    }
    std::vector<eng::SpriteFrame> frames;
    // The upper bound is exclusive: first 1 and last 4 ask for the names of 1, 2 and 3.
    for (int i = first; i < last; ++i) {
        char name[100];
        // The patterns are the game's own literals; some use the number twice.
        std::snprintf(name, sizeof name, nameFormat, i, i);
        eng::SpriteFrame frame = cache->spriteFrameByName(name);
        if (frame.valid()) {
            frames.push_back(frame);
        }
    }
    if (frames.empty()) {
        return; // nothing to show; a repeat of an empty animation would never advance
    }
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay);
    node->runAction(eng::RepeatForever::create(eng::Animate::create(animation)));
}

void creatParticle(eng::Node* parent, const char* particleFile, const char* textureFile,
                   float width, float height, const eng::Vec2& position) {
    if (parent == nullptr || particleFile == nullptr) {
        return;
    }
    eng::ParticleSystem* particles = eng::ParticleSystem::create(particleFile);
    if (particles == nullptr) {
        return;
    }
    if (textureFile != nullptr) {
        if (eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(textureFile)) {
            particles->setTextureWithRect(texture, eng::Rect(0, 0, width, height));
        }
    }
    // Set after the property list is loaded, so it replaces the blending the file asked for.
    particles->setBlendAdditive(false);
    parent->addChild(particles);
    particles->setAutoRemoveOnFinish(true);
    particles->setPosition(position);
}

eng::Scene* sceneWith(eng::Layer* layer) {
    eng::Scene* scene = eng::Scene::create();
    if (scene != nullptr && layer != nullptr) {
        scene->addChild(layer);
    }
    return scene;
}

void goToScene(eng::Scene* scene) {
    if (scene == nullptr) {
        eng::log("goToScene: the next screen could not be made; staying on this one");
        return;
    }
    eng::Director::getInstance()->replaceScene(scene);
}
