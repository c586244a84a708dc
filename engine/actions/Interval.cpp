/*
 * Implements the timed actions and the composites that run other actions. Simple actions read the
 * node in startWithTarget and set it from the start values and t in update, so rounding does not
 * build up from frame to frame. Sequence, Spawn and Repeat turn their own t back into seconds or
 * rounds and drive their children through update, not step; RepeatForever steps its child with
 * real time. A child may stop the whole composite, so target_ is tested again after a child's last
 * update. Progress must not run backwards between starts, since finished children are not played
 * again.
 */
#include "engine/actions/Interval.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// In seconds: a child counts as finished once the time is within 0.0001 s of its end, which
// absorbs the rounding in t * duration_.
constexpr float kTimeEpsilon = 1e-4f;
// A RepeatForever plays at most this many whole rounds in one step (a tiny round in a long
// frame); the rest of the time is carried without playing them.
constexpr int kMaxRoundsPerStep = 1000;

// Retains the children of a composite action; null entries are dropped.
std::vector<FiniteTimeAction*> retained(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (a) {
            // An action listed twice is retained twice, matching the two releases it gets in
            // releaseAll.
            a->retain();
            out.push_back(a);
        }
    }
    return out;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        a->release();
    }
    actions.clear();
}

// One coordinate of a cubic Bézier curve from a to d with control values b and c. At t = 0.5 the
// weights are 1/8, 3/8, 3/8 and 1/8, so 0, 40, 80, 80 gives 15 + 30 + 10 = 55.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
} // namespace

// --- move -----------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so under Repeat every round moves on from where the last one ended.
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Computed from start_ each time, so a position set by other code while this runs is
    // overwritten at the next update.
    target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs the start_ that the base call has just read. From x = 10 to x = 50 the delta is 40; a
    // repeat that starts at 50 has delta 0 and stays there.
    delta_ = end_ - start_;
}

// --- scale ----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return createAutoreleased<ScaleTo>(duration, sx, sy);
}

bool ScaleTo::init(float duration, float sx, float sy) {
    endX_ = sx;
    endY_ = sy;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    return createAutoreleased<ScaleBy>(duration, sx, sy);
}

// The base start reads the current scale, then its deltas are replaced so that t = 1 gives start
// times factor. Scale 2 with factor 3 gets delta 2 * 3 - 2 = 4 and ends at 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // endX_/endY_ hold the factors here.
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// --- rotate ---------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign: 450 becomes 90 and -370 becomes -10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = end_ - start_;
    if (delta_ > 180) {
        delta_ -= 360;
    }
    // From 350 to 10 the plain difference is -340, so 360 is added: the node turns by 20 and ends
    // at 370, the same direction as 10.
    if (delta_ < -180) {
        delta_ += 360;
    }
}

void RotateTo::update(float t) {
    target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    delta_ = degrees;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced modulo 360, so the stored rotation goes on growing: 350 turned by 20 ends at
    // 370.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    target_->setRotation(start_ + delta_ * t);
}

// --- fade -----------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    float v = from_ + (static_cast<float>(to_) - from_) * t;
    // lround takes halves away from zero: from 255 to 0, t = 0.5 gives 127.5 and sets 128. The
    // clamp comes before the cast because uint8_t would wrap a value outside 0 to 255.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->init(duration, 255);
    a->autorelease();
    return a;
}

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Replaces the opacity the base start has just read. The node is set at once as well, or its
    // old opacity would stay until the first update.
    from_ = 0;
    target->setOpacity(from_);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->init(duration, 0);
    a->autorelease();
    return a;
}

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // A node at opacity 100 therefore jumps to 255 before it fades.
    from_ = 255;
    target->setOpacity(from_);
}

// --- Bézier ---------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    // The first curve value is 0 because the points are offsets from start_, which is added below;
    // t = 1 lands on start_ + endPosition.
    float x =
        bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    float y =
        bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    target_->setPosition(start_ + Vec2(x, y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    // The lines below overwrite config_ with relative points, so the absolute ones are saved on
    // the first start and every later start converts from them. With an end x of 100, a start at
    // 30 gives 70; a restart at 100 must give 0, which needs the 100 and not the 70.
    if (!haveAbsolute_) {
        absolute_ = config_;
        haveAbsolute_ = true;
    }
    // Has to run before the subtractions, as it reads start_.
    BezierBy::startWithTarget(target);
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// --- delay ----------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    // With an empty update the action does nothing but take up its duration, whether it is stepped
    // itself or sits in a composite.
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

// --- sequence -------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retained(actions);
    float total = 0;
    for (FiniteTimeAction* a : actions_) {
        total += a->getDuration();
        // ends_ holds the end time of each child in seconds: durations 1, 0 and 2 give 1, 1 and 3.
        ends_.push_back(total);
    }
    return initWithDuration(total);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No child is started here. Each starts in update when its turn comes, so that it reads the
    // node as the children before it left it.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Children before current_ were stopped when they finished and later ones have not started, so
    // at most one child needs stopping.
    if (current_ < actions_.size() && currentStarted_) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = target_;
    float time = t >= 1 ? duration_ : t * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        float begin = ends_[current_] - a->getDuration();
        // With durations 1, 0 and 2, t = 0.4 is time 1.2: the first two children finish in this
        // call and the third gets (1.2 - 1) / 2 = 0.1. A zero-length child ends where the one
        // before it ended, so it counts as finished and does not reach the division. At t = 1 all
        // remaining children finish, whatever the rounding.
        bool finished = t >= 1 || time + kTimeEpsilon >= ends_[current_];
        if (!finished) {
            a->update(std::clamp((time - begin) / a->getDuration(), 0.0f, 1.0f));
            return;
        }
        // currentStarted_ is still true here, so if this call stops the sequence, stop() also
        // stops the child. Going on after that would stop it a second time.
        a->update(1.0f);
        if (!target_) {
            return; // the child stopped us (e.g. RemoveSelf with clean-up)
        }
        a->stop();
        currentStarted_ = false;
        ++current_;
    }
}

// --- spawn ----------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retained(actions);
    float longest = 0;
    for (FiniteTimeAction* a : actions_) {
        longest = std::max(longest, a->getDuration());
    }
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) {
        // All children start from the same node state. If two of them set the same property, the
        // one later in the list writes last in each update.
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            // Marked first, so that a nested call to stop() does not stop the same child again.
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float time = t >= 1 ? duration_ : t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* a = actions_[i];
        float d = a->getDuration();
        // With children of 1 s and 3 s, t = 0.5 is time 1.5: the first ends and the second gets
        // 0.5. A child of length 0 ends on the first update, so the division is reached only with
        // d above 0.
        bool end = t >= 1 || time + kTimeEpsilon >= d;
        if (!end) {
            a->update(std::clamp(time / d, 0.0f, 1.0f));
            continue;
        }
        finished_[i] = true;
        a->update(1.0f);
        if (!target_) {
            return;
        }
        a->stop();
    }
}

// --- repeat ---------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        return false;
    }
    inner_ = action;
    inner_->retain();
    times_ = std::max(1u, times);
    // Uses times_ and not the argument, so a count of 0 gives the length of one round.
    return initWithDuration(action->getDuration() * times_);
}

Repeat::~Repeat() {
    if (inner_) {
        inner_->release();
    }
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last round update has already stopped the inner action and not started it again.
    if (completed_ < times_) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    Node* target = target_;
    float d = inner_->getDuration();
    // Stays at times_ when t reaches 1 or a round has no length, so all rounds left are played in
    // this one call.
    unsigned whole = times_;
    float total = 0;
    if (t < 1 && d > 0) {
        total = t * duration_ / d;
        // The tolerance is divided by d to turn seconds into rounds. A 2 s action repeated 3 times
        // has duration 6; t = 0.5 gives total 1.5 and whole 1, so one round is completed and the
        // next one is at 0.5.
        whole = std::min(times_, static_cast<unsigned>(std::floor(total + kTimeEpsilon / d)));
    }
    while (completed_ < whole) {
        inner_->update(1.0f);
        if (!target_) {
            return;
        }
        inner_->stop();
        ++completed_;
        // Starts the next round only if there is one, which keeps the test in stop() right.
        if (completed_ < times_) {
            inner_->startWithTarget(target);
        }
    }
    if (completed_ < times_) {
        // When the tolerance has counted a round slightly early, total - completed_ is just below
        // 0 and the clamp lifts it to 0.
        inner_->update(std::clamp(total - completed_, 0.0f, 1.0f));
    }
}

// The type derives from Action and has no duration, so it cannot be a child of Sequence, Spawn or
// Repeat, which take a FiniteTimeAction.
RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        return false;
    }
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) {
        inner_->release();
    }
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // Each round that ends in this step hands the time past its end to the next one, so the
    // loop keeps its period and a long frame leaves it where the time says (not a round per
    // frame afterwards). A round of no length takes one step.
    for (int rounds = 0; target_ && inner_->isDone(); ++rounds) {
        // Read before the restart, which sets elapsed_ to 0. A 0.5 s action given a first step of
        // 1.2 leaves 0.7, then 0.2, and ends up 0.2 s into its third round. The value can be as
        // low as about -0.0001 when a round ends within the tolerance; passing it on keeps the
        // period exact, and the clamp in step holds progress at 0.
        float over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        // The restarted round waits for the next step; stepping it here would finish it again at
        // once, round after round.
        if (inner_->getDuration() <= 0) {
            break;
        }
        if (rounds == kMaxRoundsPerStep) {
            // Only whole rounds are dropped, so the position in the loop is kept: 0.0125 s left
            // with rounds of 0.005 s becomes 0.0025.
            over = std::fmod(over, inner_->getDuration()); // rounds beyond are skipped
        }
        inner_->step(over);
    }
}

} // namespace eng
