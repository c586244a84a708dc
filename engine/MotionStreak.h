#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"
#include "engine/backend/RenderDevice.h"

#include <string>
#include <vector>

namespace eng {

/// A fading trail behind a moving node: every frame, when the node has moved at least the
/// minimum segment since the last point, its position (in its parent's space) becomes a new
/// point; points fade out over the fade time and go. The trail is drawn as a triangle strip
/// of the stroke width times the streak's scale, tinted by the colour and textured along its
/// length (or plain colour without texture). Holds its texture.
class MotionStreak : public Node {
public:
    /// A streak (autoreleased) with a texture file (missing: logged, drawn plain).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& textureFile);
    /// A streak with a texture (may be null).
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                Texture2D* texture);
    /// Sets the streak up.
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color,
                      Texture2D* texture);

    /// Textures the trail along its length (null: plain colour).
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    /// Changes the colour of the trail.
    void tintWithColor(const Color3B& color) { setColor(color); }
    /// How the trail blends (normal by default).
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    /// Forgets every point (the trail starts again from the node's position).
    void reset();
    /// Points of the trail now.
    std::size_t getPointCount() const { return points_.size(); }
    /// Point i (oldest first) in the parent's space.
    Vec2 getPoint(std::size_t i) const { return i < points_.size() ? points_[i].pos : Vec2(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer) override;

protected:
    MotionStreak() = default;

private:
    struct Point {
        Vec2 pos;
        float age = 0;
    };

    float fade_ = 1;
    float minSeg_ = 1;
    float stroke_ = 1;
    Ref<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Point> points_;
    std::vector<Vertex> vertices_;
};

} // namespace eng
