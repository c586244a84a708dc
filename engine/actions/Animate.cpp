/*
 * Shows the animation frame that matches the progress; update touches the sprite only when the
 * index changes. Starting notes the sprite and, if the animation asks for it, the current frame,
 * which stop puts back.
 */
#include "engine/actions/Animate.h"

#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        return nullptr;
    }
    auto* a = new Animate();
    a->animation_ = animation;
    a->initWithDuration(animation->getDuration());
    a->autorelease();
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // No frame has index -1, so the first update after a start sets one.
    shown_ = -1;
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->displayFrame();
    }
}

void Animate::stop() {
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_.valid()) {
        sprite_->setDisplayFrame(originalFrame_);
    }
    sprite_ = nullptr;
    originalFrame_ = SpriteFrame();
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) {
        return;
    }
    const int n = static_cast<int>(frames.size());
    const float loops = static_cast<float>(animation_->getLoops());
    // Progress within the current loop; the end of the last loop shows the last frame.
    float cycle = std::clamp(t, 0.0f, 1.0f) * loops;
    float within = cycle - std::floor(cycle);
    // With 4 frames and 2 loops, t = 0.625 gives cycle 1.25, within 0.25 and index 1. At t = 1 a
    // whole loop count leaves within at 0, which would show frame 0, hence the separate case.
    int index =
        t >= 1.0f ? n - 1 : std::min(n - 1, static_cast<int>(within * static_cast<float>(n)));
    if (index != shown_) {
        sprite_->setDisplayFrame(frames[static_cast<size_t>(index)]);
        shown_ = index;
    }
}

} // namespace eng
