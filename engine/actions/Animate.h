#pragma once

#include "engine/Animation.h"
#include "engine/SpriteFrame.h"
#include "engine/actions/Action.h"

namespace eng {

class Sprite;

/// Plays an Animation on a Sprite: frame i of n shows from i/n to (i+1)/n of the duration
/// (per loop). Runs once, or forever under RepeatForever. Holds its animation. On a target
/// that is not a Sprite it does nothing.
class Animate : public ActionInterval {
public:
    /// An action for the animation (autoreleased); null when animation is null.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    /// The animation played.
    Animation* getAnimation() const { return animation_.get(); }

private:
    Animate() = default;

    Ref<Animation> animation_;
    Sprite* sprite_ = nullptr; // the target as a sprite (not owned), or null
    SpriteFrame originalFrame_;
    int shown_ = -1; // index of the frame shown last
};

} // namespace eng
