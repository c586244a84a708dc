/*
 * Builds an animation's frame list; frames that are invalid or whose image is missing are left
 * out, so the duration counts only those kept.
 */
#include "engine/Animation.h"

#include "engine/TextureCache.h"

namespace eng {

Animation* Animation::create() {
    // The caller gets no reference of its own and must retain the animation to keep it.
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame>& frames,
                                             float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (const SpriteFrame& f : frames) {
        a->addSpriteFrame(f);
    }
    // The setters clamp: a negative delay becomes 0, and 0 loops become 1.
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(const SpriteFrame& frame) {
    if (frame.valid()) {
        frames_.push_back(frame);
    }
}

bool Animation::addSpriteFrameWithFileName(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) {
        return false;
    }
    Size s = tex->getContentSize();
    frames_.emplace_back(tex, Rect(0, 0, s.width, s.height));
    return true;
}

} // namespace eng
