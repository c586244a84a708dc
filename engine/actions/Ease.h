#pragma once

#include "engine/actions/Action.h"

namespace eng {

/// Wraps an interval action and reshapes its progress.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* inner_ = nullptr;
};

/// Fast start, slow end: progress t^(1/rate).
class EaseOut : public ActionEase {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    void update(float t) override;

private:
    float rate_ = 1;
};

/// Slow start, fast end: progress t^rate.
class EaseIn : public ActionEase {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    void update(float t) override;

private:
    float rate_ = 1;
};

} // namespace eng
