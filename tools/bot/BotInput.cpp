/*
 * Turns design-space touches of one finger into input-router events, keeping down_ and at_ so that
 * moves and lifts without a press are dropped; tap, drag and back also run the host frames between
 * events.
 */
#include "tools/bot/BotInput.h"

#include "engine/Director.h"
#include "engine/InputRouter.h"
#include "tools/bot/BotHost.h"

namespace bot {

namespace {
constexpr int kFinger = 0;

// Input enters as a host gives it, in target pixels, through the engine's input router.
eng::InputRouter::Finger finger(const eng::Vec2& design) {
    eng::Vec2 pixel = eng::Director::getInstance()->convertToUI(design);
    return {kFinger, pixel.x, pixel.y};
}
} // namespace

void BotInput::down(const eng::Vec2& p) {
    // A second press first lifts the finger where it last was, so the router gets no two presses
    // in a row.
    if (down_) {
        up(at_);
    }
    eng::InputRouter::touchBegan(finger(p));
    down_ = true;
    at_ = p;
}

void BotInput::move(const eng::Vec2& p) {
    if (!down_) {
        return;
    }
    eng::InputRouter::touchesMoved({finger(p)});
    at_ = p;
}

void BotInput::up(const eng::Vec2& p) {
    if (!down_) {
        return;
    }
    eng::InputRouter::touchEnded(finger(p));
    down_ = false;
    at_ = p;
}

void BotInput::tap(const eng::Vec2& p) {
    down(p);
    host_.step(1);
    up(p);
    host_.step(1);
}

void BotInput::drag(const eng::Vec2& from, const eng::Vec2& to, int frames) {
    down(from);
    host_.step(1);
    for (int i = 1; i <= frames; ++i) {
        // With frames at 4 the moves reach 0.25, 0.5, 0.75 and 1 of the way.
        float t = static_cast<float>(i) / static_cast<float>(frames);
        move(from + (to - from) * t);
        host_.step(1);
    }
    up(to);
    host_.step(1);
}

void BotInput::back() {
    if (down_) {
        up(at_);
    }
    eng::InputRouter::backKey();
    host_.step(1);
}

} // namespace bot
