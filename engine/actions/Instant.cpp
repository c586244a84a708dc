/*
 * Makes one-off changes to a node, each in update and without regard to t. The call comes from
 * ActionInstant::step or from a composite action, and needs target_ set, so startWithTarget must
 * come first.
 */
#include "engine/actions/Instant.h"

#include "engine/Node.h"

namespace eng {

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float) {
    target_->setVisible(true);
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float) {
    target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float) {
    target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float) {
    // With clean-up this can stop the running action and the composite around it, which is why
    // composites look at target_ again after a child's last update.
    target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    return createAutoreleased<CallFunc>(std::move(fn));
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    // Wraps the call so that both forms share one fn_ type; the node is dropped.
    return create(std::function<void(Node*)>([f = std::move(fn)](Node*) { f(); }));
}

bool CallFunc::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    // An empty function counts as a failed init.
    return static_cast<bool>(fn_);
}

void CallFunc::update(float) {
    if (fn_) {
        // Copy: the call may stop (and release) this action. The call may also take the
        // node or a parent off the stage.
        auto fn = fn_;
        KeepBranchAlive keep(target_);
        fn(target_);
    }
}

} // namespace eng
