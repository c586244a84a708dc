#pragma once

#include "engine/Object.h"

namespace eng {

class Node;

/// Something that changes a node over time. The ActionManager owns running actions: it calls
/// startWithTarget, then step(dt) every frame until isDone, then stop. An action instance
/// runs on one target at a time; composite actions restart their children themselves.
class Action : public Object {
public:
    /// Tag value of an untagged action.
    static constexpr int kInvalidTag = -1;

    /// Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is stopped; unbinds the target.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t in [0, 1].
    virtual void update(float t) = 0;
    /// True when finished.
    virtual bool isDone() const = 0;

    /// The node it runs on (not owned), or null.
    Node* getTarget() const { return target_; }
    /// The node it was first started on (not owned).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

/// An action with a known duration in seconds (possibly 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

/// A finite action that spreads update(0..1) over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds run since start.
    float getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float seconds);

    float elapsed_ = 0;
    bool done_ = false;
};

/// A finite action with duration 0: update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

} // namespace eng
