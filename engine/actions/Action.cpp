/*
 * Turns frame times into progress: step adds up dt and hands update the share of the duration
 * reached, until a final update(1) marks the end.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

namespace {
// See Scheduler.cpp: sums of 1/60 s must end a 1 s action on frame 60, not 61.
constexpr float kTimeEpsilon = 1e-4f;
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    return true;
}

void ActionInterval::step(float dt) {
    if (done_) {
        return;
    }
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // Set before update, because update may restart this action and the reset in
        // startWithTarget must stand. A zero duration ends here on its first step, so the division
        // below has a divisor above 0.
        done_ = true;
        update(1.0f);
        return;
    }
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const {
    return done_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) {
        return;
    }
    done_ = true;
    update(1.0f);
}

} // namespace eng
