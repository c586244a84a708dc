#pragma once
// The small helpers that every module of the game uses, defined once.

#include "engine/Geometry.h"

#include <cstdint>

namespace eng {
class Node;
class SpriteBatchNode;
class SpriteFrameCache;
} // namespace eng

/// A uniformly random value in [low, high + 1) from the C library's lrand48 (never seeded
/// by the game): low + (high + 1 − low) × u. When high < low the range runs downwards, so
/// (−5, −10) yields values in (−9, −5].
float getRandFloat(float low, float high);

/// getRandFloat for a given 31-bit draw `bits` (0 … 2^31 − 1) of lrand48. The result never
/// reaches high + 1, even where rounding to float would land on it.
float getRandFloatFrom(int32_t bits, float low, float high);

/// Adds `amount` to a balance or counter (coins, items carried, achievement counters, score),
/// stopping at the ends of int32 instead of wrapping: a stored value can be anything the
/// settings file held, and a wrapped balance would be stored negative.
void addSaturating(int32_t& value, int64_t amount);

/// A sprite batch (autoreleased) of the picture `imageFile`; when the picture is missing or
/// unreadable (logged once by the texture cache), an empty batch without a texture, so that
/// what a screen adds to it still has a parent and the screen goes on without the picture.
eng::SpriteBatchNode* createBatchOrEmpty(const char* imageFile, unsigned capacity = 29);

/// Runs on `node` (a sprite) a frame animation repeated forever: the frames of `cache` named
/// by `nameFormat` formatted with i twice (for formats that use it twice), for i = first …
/// last − 1, each shown `delay` seconds. Missing frames are logged once by the cache and
/// left out.
void creatFrameAnimation(eng::Node* node, eng::SpriteFrameCache* cache, const char* nameFormat,
                         int first, int last, float delay);

/// Adds to `parent` at `position` a particle system from the property list `particleFile`
/// drawn with the rectangle (0, 0, width, height) of the image `textureFile`, blended normally
/// (not additively); it removes itself when finished. Nothing is added when the particle
/// file cannot be loaded; without the image the file's own texture is kept.
void creatParticle(eng::Node* parent, const char* particleFile, const char* textureFile,
                   float width, float height, const eng::Vec2& position);

namespace eng {
class Layer;
class Scene;
} // namespace eng

/// A new scene (autoreleased) holding `layer`; null when the scene cannot be made. A null
/// layer gives an empty scene.
eng::Scene* sceneWith(eng::Layer* layer);

/// Replaces the running scene with `scene` at the start of the next frame; a null scene
/// (a screen whose set-up failed) is logged and the running scene stays.
void goToScene(eng::Scene* scene);
