#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/actions/Action.h"

#include <initializer_list>
#include <vector>

namespace eng {

/// Moves by a delta over a duration (from wherever the node is at start).
class MoveBy : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
};

/// Moves to a position over a duration.
class MoveTo : public MoveBy {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

/// Scales to given factors.
class ScaleTo : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

/// Multiplies the scale by given factors.
class ScaleBy : public ScaleTo {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
};

/// Rotates to an angle (degrees, clockwise). The turn is the end angle minus the current
/// rotation (taken modulo 360), corrected once by 360 degrees when it lies beyond +-180: the
/// short way for end angles within +-180. End angles further out are not reduced first, so
/// RotateTo(0.9, 1350) from 0 turns by 990 degrees and ends at 990.
class RotateTo : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

/// Rotates by an angle (degrees, clockwise).
class RotateBy : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

/// Fades the opacity to a value.
class FadeTo : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t to_ = 255, from_ = 255;
};

/// Fades from 0 to 255, whatever the node's opacity at start (set to 0 when it starts).
class FadeIn : public FadeTo {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static FadeIn* create(float duration);
    void startWithTarget(Node* target) override;
};

/// Fades from 255 to 0, whatever the node's opacity at start (set to 255 when it starts).
class FadeOut : public FadeTo {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static FadeOut* create(float duration);
    void startWithTarget(Node* target) override;
};

/// A cubic Bézier path: two control points and an end point.
struct BezierConfig {
    Vec2 controlPoint1; ///< first control point
    Vec2 controlPoint2; ///< second control point
    Vec2 endPosition;   ///< where the path ends
};

/// Moves along a cubic Bézier whose points are relative to the start position.
class BezierBy : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig config_;
    Vec2 start_;
};

/// Moves along a cubic Bézier whose points are absolute (in the parent's space).
class BezierTo : public BezierBy {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static BezierTo* create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;

private:
    BezierConfig absolute_;
    bool haveAbsolute_ = false;
};

/// Waits.
class DelayTime : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static DelayTime* create(float duration);
    void update(float) override {}
};

/// Runs actions one after another. Zero-length actions in it run exactly once.
class Sequence : public ActionInterval {
public:
    /// The actions in order (null entries are skipped); the sequence owns them.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    /// Variadic form: Sequence::createWith(a, b, c).
    template <class... A> static Sequence* createWith(A*... actions) {
        return create({static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<float> ends_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    /// Variadic form: Spawn::createWith(a, b, c).
    template <class... A> static Spawn* createWith(A*... actions) {
        return create({static_cast<FiniteTimeAction*>(actions)...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

/// Runs an action a number of times (a count below 1 counts as 1).
class Repeat : public ActionInterval {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

/// Runs an interval action again and again until stopped. The time past the end of a round
/// goes into the next, so the period holds; a long step plays every round it covers.
class RepeatForever : public Action {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float) override {}
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

} // namespace eng
