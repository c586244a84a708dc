// Touch: a marker follows the finger (or mouse); a swallowing handler claims touches in the
// cell only.
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"
#include "host/desktop/demo/Demo.h"

namespace {
// Follows one touch at a time: touchBegan decides whether to claim it, and the other two handlers
// then move the marker and restore the look.
class TouchPad : public eng::Layer {
public:
    bool init(eng::Size size) {
        if (!eng::Layer::init()) {
            return false;
        }
        // Gives the layer the cell's size in place of the one it got from Layer::init.
        setContentSize(size);
        pad_ = eng::LayerColor::create({60, 60, 60, 255}, size.width - 20, size.height - 20);
        pad_->setPosition(10, 10);
        addChild(pad_);
        marker_ = eng::Sprite::createWithTexture(demoBallTexture(32, 0xffffff));
        marker_->setPosition(size.width / 2, size.height / 2);
        addChild(marker_, 1);
        // In this mode each touch is offered on its own, and touchBegan's result claims or
        // declines it.
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        return true;
    }
    bool touchBegan(eng::Touch* touch) override {
        // pad_ is a child, so its bounding box is in this layer's space and the touch must be
        // converted before the test.
        eng::Vec2 p = convertTouchToNodeSpace(touch);
        if (!pad_->boundingBox().containsPoint(p)) {
            // Declines touches in the 10-wide margin or outside the cell, leaving marker and
            // colours as they were.
            return false;
        }
        marker_->setPosition(p);
        marker_->setColor({255, 200, 60});
        pad_->setColor({90, 90, 140});
        return true;
    }
    void touchMoved(eng::Touch* touch) override {
        // There is no test against the pad here, so a drag that began inside can carry the marker
        // beyond it.
        marker_->setPosition(convertTouchToNodeSpace(touch));
    }
    void touchEnded(eng::Touch*) override {
        marker_->setColor({255, 255, 255});
        pad_->setColor({60, 60, 60});
        // A short pulse: up to 1.4 and back to 1.0 in 0.2 seconds. Both are absolute scales, so
        // repeated taps don't add up.
        marker_->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.1f, 1.4f), eng::ScaleTo::create(0.1f, 1.0f)}));
    }

private:
    eng::LayerColor* pad_ = nullptr; // children
    eng::Sprite* marker_ = nullptr;
};
} // namespace

void buildTouchDemo(eng::Node* cell, const eng::Size& size) {
    cell->addChild(eng::createAutoreleased<TouchPad>(size));
}
