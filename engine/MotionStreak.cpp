/*
 * Records where a node has been and draws those places as a ribbon that fades towards its old end.
 * update() ages the points, drops the expired ones and adds the current position; draw() turns
 * what is left into two vertices per point. The points lie in the parent's space, so moving the
 * node leaves the recorded trail where it was. Points stay ordered from oldest to newest, and both
 * the expiry and the texture mapping rely on that order.
 */
#include "engine/MotionStreak.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// A trail longer than this many points is cut at its old end; no visible streak needs more.
constexpr std::size_t kMaxPoints = 1024;
} // namespace

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    Texture2D* texture =
        textureFile.empty() ? nullptr : TextureCache::getInstance()->addImage(textureFile);
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   Texture2D* texture) {
    auto* s = new MotionStreak();
    if (!s->initWithFade(fade, minSeg, stroke, color, texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture) {
    if (!Node::init()) {
        return false;
    }
    // Kept above zero because draw() divides ages by it.
    fade_ = fade > 0 ? fade : 0.01f;
    minSeg_ = std::max(0.0f, minSeg);
    stroke_ = std::max(0.0f, stroke);
    texture_ = texture;
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::reset() {
    points_.clear();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // Points left from an earlier stay on the stage are kept; only an empty trail gets a starting
    // point.
    if (points_.empty()) {
        points_.push_back({getPosition(), 0});
    }
}

void MotionStreak::update(float dt) {
    for (Point& p : points_) {
        p.age += dt;
    }
    // Ages fall from front to back, so the first point still young enough marks the end of the
    // expired ones.
    auto alive = std::find_if(points_.begin(), points_.end(),
                              [this](const Point& p) { return p.age < fade_; });
    points_.erase(points_.begin(), alive);
    const Vec2& here = getPosition();
    // With a minimum of 5, a move of 3 adds nothing and the distance keeps growing from the last
    // point. A minimum of 0 adds a point each frame, even at rest. An emptied trail restarts here
    // at once.
    if (points_.empty() || points_.back().pos.distance(here) >= minSeg_) {
        points_.push_back({here, 0});
        if (points_.size() > kMaxPoints) {
            points_.erase(points_.begin());
        }
    }
}

void MotionStreak::draw(Renderer& renderer) {
    const std::size_t n = points_.size();
    if (n < 2 || stroke_ <= 0) {
        return;
    }
    // The points are in the parent's space: undo this node's own transform.
    AffineTransform own = nodeToParentTransform();
    // A zero determinant, as with a scale of 0, means the transform has no inverse to draw with.
    if (std::abs(own.a * own.d - own.b * own.c) < 1e-9f) {
        return;
    }
    Color3B c = getDisplayedColor();
    const float opacity = static_cast<float>(getDisplayedOpacity());
    // The points are in the parent's space, but the stroke width follows the streak's own
    // scale (the mean of both factors when they differ).
    const float half = stroke_ * std::sqrt(std::abs(getScaleX() * getScaleY())) / 2;
    vertices_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from both neighbours, which smooths the bends; the
        // end points use themselves in place of the missing one.
        Vec2 prev = points_[i == 0 ? 0 : i - 1].pos;
        Vec2 next = points_[i + 1 < n ? i + 1 : n - 1].pos;
        Vec2 dir = next - prev;
        float len = dir.length();
        // The direction turned by 90 degrees, at half the stroke width. Coinciding neighbours give
        // no direction, so a vertical offset avoids dividing by zero.
        Vec2 normal = len > 0 ? Vec2(-dir.y / len, dir.x / len) * half : Vec2(0, half);
        // Opacity 200 at a quarter of the fade time gives 200 * 0.75 = 150.
        float life = 1.0f - std::clamp(points_[i].age / fade_, 0.0f, 1.0f);
        auto alpha = static_cast<uint8_t>(std::lround(opacity * life));
        Color4B col{c.r, c.g, c.b, alpha};
        // Runs from 0 at the oldest point to 1 at the newest; n is at least 2 here, so the divisor
        // is not zero.
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        Vec2 a = points_[i].pos + normal;
        Vec2 b = points_[i].pos - normal;
        vertices_.push_back({a.x, a.y, col, u, 0});
        vertices_.push_back({b.x, b.y, col, u, 1});
    }
    renderer.pushMatrix();
    // The current matrix already includes this node's transform; its inverse cancels that and
    // leaves the parent's space.
    renderer.multiplyMatrix(own.inverse());
    renderer.drawTriangleStrip(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                               blend_);
    renderer.popMatrix();
}

} // namespace eng
