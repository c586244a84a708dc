#pragma once

#include "engine/Object.h"
#include "engine/SpriteFrame.h"

#include <string>
#include <vector>

namespace eng {

/// A frame animation: sprite frames shown one after another, each for the same delay, a
/// number of times. Holds its frames (and so their textures); played by the Animate action.
class Animation : public Object {
public:
    /// An empty animation (autoreleased).
    static Animation* create();
    /// Frames with a delay in seconds per frame, played `loops` times (autoreleased).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame>& frames,
                                             float delayPerUnit, unsigned loops = 1);

    /// Appends a frame (an invalid frame is skipped).
    void addSpriteFrame(const SpriteFrame& frame);
    /// Appends the whole image of a file as a frame; false when the image is missing.
    bool addSpriteFrameWithFileName(const std::string& filename);
    /// The frames, in order.
    const std::vector<SpriteFrame>& getFrames() const { return frames_; }

    /// Seconds each frame is shown.
    void setDelayPerUnit(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delay_; }
    /// How many times the frames play (at least 1).
    void setLoops(unsigned loops) { loops_ = loops > 0 ? loops : 1; }
    unsigned getLoops() const { return loops_; }
    /// With true the sprite shows its former frame again when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Seconds for all frames and loops.
    float getDuration() const {
        return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
    }

private:
    Animation() = default;

    std::vector<SpriteFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

} // namespace eng
