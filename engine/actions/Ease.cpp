/*
 * Passes a reshaped t to the wrapped action through update. The inner action is started and
 * stopped along with the wrapper but not stepped, as the wrapper keeps the time.
 */
#include "engine/actions/Ease.h"

#include <cmath>

namespace eng {

ActionEase::~ActionEase() {
    if (inner_) {
        inner_->release();
    }
}

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        return false;
    }
    initWithDuration(action->getDuration());
    inner_ = action;
    // Balanced by the release in the destructor; a failed init leaves inner_ null, which the
    // destructor allows for.
    inner_->retain();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}

void EaseOut::update(float t) {
    // With rate 2, t = 0.25 gives 0.5.
    inner_->update(std::pow(t, 1.0f / rate_));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}

void EaseIn::update(float t) {
    // With rate 2, t = 0.5 gives 0.25.
    inner_->update(std::pow(t, rate_));
}

} // namespace eng
