/*
 * Runs the scene graph: places nodes in their parents' space, draws them in order, passes tint and
 * opacity down, and takes subtrees on and off the stage. A parent holds one reference per child
 * from addChild until detachChild or its own destructor. Changes of order only mark the child
 * list, and the sort waits until the list is next read in order. Timers and actions live in the
 * director's scheduler and action manager; here they are frozen or released according to two
 * separate flags, running_ (on the stage) and paused_ (frozen by the owner). Loops that call
 * life-cycle hooks walk a retained copy of the children, because those hooks may change the tree.
 */
#include "engine/Node.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"
#include "engine/actions/Action.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace eng {

namespace {
// Shared by all nodes and raised on every add or reorder, so of two siblings with equal z the
// larger number came later.
unsigned g_arrival = 0;

// Snapshot of a child list that keeps every child alive while callbacks change the tree.
struct ChildSnapshot {
    // Copying the list also keeps the loop valid when children_ grows or shrinks. A child removed
    // meanwhile is still in the copy, so callers that care compare its parent_ first.
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes(children) {
        for (Node* n : nodes) {
            n->retain();
        }
    }
    ~ChildSnapshot() {
        for (Node* n : nodes) {
            n->release();
        }
    }
    std::vector<Node*> nodes;
};
} // namespace

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()) {}

Node::~Node() {
    // Timers hold plain pointers to this node; actions hold a reference, so none remain.
    scheduler_->unscheduleAllForTarget(this);
    // A child that someone else still holds outlives this node, so its parent_ is cleared before
    // the release; otherwise it would point at a destroyed parent.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

void Node::setPosition(const Vec2& p) {
    position_ = p;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setScaleX(float sx) {
    scaleX_ = sx;
}

void Node::setScaleY(float sy) {
    scaleY_ = sy;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setVisible(bool visible) {
    visible_ = visible;
}

void Node::setZOrder(int z) {
    // With a parent the change must go through reorderChild, which renews the arrival number and
    // marks the list for sorting.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        // Nothing to sort yet; addChild without a z picks this value up later.
        zOrder_ = z;
    }
}

// --- colour -------------------------------------------------------------------------

void Node::setColor(const Color3B& color) {
    color_ = color;
    propagateDisplayed();
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    propagateDisplayed();
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    propagateDisplayed();
    refreshChildrenAfterCascadeOff();
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    propagateDisplayed();
    refreshChildrenAfterCascadeOff();
}

void Node::refreshChildrenAfterCascadeOff() {
    // propagateDisplayed() only reaches the children while something cascades; with both
    // off they must drop what they inherited.
    if (!cascadeOpacity_ && !cascadeColor_) {
        for (Node* child : children_) {
            child->propagateDisplayed();
        }
    }
}

// Works from the top down: it reads the parent's displayed values, which must already be up to
// date, stores its own, then recurses. A parent that does not cascade counts as opaque white, so
// the node shows its own values.
void Node::propagateDisplayed() {
    uint8_t parentOpacity = 255;
    Color3B parentColor = colors::white;
    if (parent_ && parent_->cascadeOpacity_) {
        parentOpacity = parent_->displayedOpacity_;
    }
    if (parent_ && parent_->cascadeColor_) {
        parentColor = parent_->displayedColor_;
    }
    // The product is computed as int (at most 65025), so it cannot overflow before the division,
    // which rounds down: opacity 128 under a displayed 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    displayedColor_ = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    // Called once both displayed values are stored, so an override reads the new ones, and before
    // the children are updated.
    updateDisplayedColor();
    if (cascadeOpacity_ || cascadeColor_) {
        for (Node* child : children_) {
            child->propagateDisplayed();
        }
    }
}

void Node::updateDisplayedColor() {}

// --- tree ---------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z and tag the child already has. A null child is passed on so that the
    // three-argument overload can log it.
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        log("addChild: no child to add (it failed to be created; see above), ignored");
        return;
    }
    // With asserts on, a second parent stops the program; with NDEBUG the check below ignores the
    // call, so a node never sits in two child lists.
    assert(!child->parent_ && "addChild: the node already has a parent; remove it first");
    if (child->parent_) {
        return;
    }
    child->retain();
    child->zOrder_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_arrival;
    child->parent_ = this;
    children_.push_back(child);
    childrenDirty_ = true;
    // Needs parent_ to be set, and comes before onEnter so that the child enters with its
    // inherited colour and opacity.
    child->propagateDisplayed();
    // Entering comes last, when the child is fully linked, because onEnter may itself look at or
    // change the tree. Under a parent off the stage the child waits for the parent's onEnter.
    if (running_) {
        child->onEnter();
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) {
        return;
    }
    // Orders by z, then by arrival: children with (z, arrival) of (0, 5), (0, 3) and (-1, 9) end
    // up as (-1, 9), (0, 3), (0, 5).
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // Sorting first makes the result well defined when several children share the tag: the one
    // drawn earliest wins.
    sortChildren();
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    detachChild(child, static_cast<std::size_t>(it - children_.begin()), doCleanup);
}

// The child leaves in a fixed order: onExit, clean-up, then removal from the list. During the
// first two it still has its parent and can reach it.
void Node::detachChild(Node* child, std::size_t index, bool doCleanup) {
    // A removal asked for again from the child's own onExit or clean-up (an overlay closing
    // itself as it leaves) would recurse without end: the first removal finishes the job.
    if (child->detaching_) {
        return;
    }
    child->detaching_ = true;
    // Keep the child alive through its onExit even if that changes the tree.
    child->retain();
    if (running_) {
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // The child may live on and be added again; with the flag left set, its next removal would
    // return at once.
    child->detaching_ = false;
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
        child->release();
    }
    (void)index;
    // Drops the temporary reference taken above. If nobody else holds the child it is deleted
    // here, so it must not be touched afterwards.
    child->release();
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, doCleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        // An earlier child's onExit or clean-up may have removed this one already. Children added
        // during the loop are not in the snapshot and stay.
        if (child->parent_ == this) {
            removeChild(child, doCleanup);
        }
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) {
        return;
    }
    child->zOrder_ = z;
    // A new arrival number moves the child behind its siblings of equal z, so it draws on top of
    // them even when z itself did not change.
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

// --- life cycle ---------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks enters at once
    // through addChild; the running_ test below then keeps children from entering twice.
    running_ = true;
    if (!paused_) {
        scheduler_->resumeTarget(this);
        actionManager_->resumeTarget(this);
    }
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onExit() {
    {
        // Children leave first, while this node still counts as running; its own timers and
        // actions are paused after that, and running_ is cleared last.
        ChildSnapshot snapshot(children_);
        for (Node* child : snapshot.nodes) {
            if (child->parent_ == this && child->running_) {
                child->onExit();
            }
        }
    }
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    running_ = false;
}

// Removes timers and actions rather than pausing them, so adding the node to a parent again does
// not bring them back.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    ChildSnapshot snapshot(children_);
    for (Node* child : snapshot.nodes) {
        child->cleanup();
    }
}

// --- drawing ------------------------------------------------------------------------

void Node::draw(Renderer&) {}

void Node::visit(Renderer& renderer) {
    if (!visible_) {
        return;
    }
    // Children multiply their transforms onto this matrix, so each push needs the pop at the end;
    // an invisible node returns before pushing.
    renderer.pushMatrix();
    renderer.multiplyMatrix(nodeToParentTransform());
    sortChildren();
    std::size_t i = 0;
    // Drawing never changes the tree, so plain iteration is safe here.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer);
    }
    // The list is sorted, so i now stands at the first child with z of 0 or more, and the node
    // draws itself between the two groups.
    draw(renderer);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer);
    }
    renderer.popMatrix();
}

void Node::arrangeForDrawing() const {
    if (!visible_) {
        return;
    }
    sortChildren();
    for (const Node* child : children_) {
        child->arrangeForDrawing();
    }
}

// --- transforms ---------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    Vec2 anchorPts = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    if (ignoreAnchor_) {
        // Shifts by the anchor in advance so that the subtraction below cancels it: position x 10
        // with an anchor at 50 points gives 60, then 60 - 50 = 10 at scale 1. Scale and rotation
        // still turn around the anchor.
        x += anchorPts.x;
        y += anchorPts.y;
    }
    float c = 1, s = 0;
    if (rotation_ != 0) {
        // The sign turns clockwise degrees into the counter-clockwise angle of cos and sin: at 90
        // degrees the point (1, 0) maps to (0, -1), which is down.
        float rad = -rotation_ * std::numbers::pi_v<float> / 180.0f;
        c = std::cos(rad);
        s = std::sin(rad);
    }
    // translate(x, y) * rotate * scale * translate(-anchor)
    AffineTransform t{c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, x, y};
    if (anchorPts.x != 0 || anchorPts.y != 0) {
        // Moves the scaled and rotated anchor onto the position. With scale 2, anchor x 50 and
        // position x 10, tx becomes 10 - 100 = -90, and the anchor lands at 2 * 50 - 90 = 10.
        t.tx -= t.a * anchorPts.x + t.c * anchorPts.y;
        t.ty -= t.b * anchorPts.x + t.d * anchorPts.y;
    }
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the node's own transform
    // first and the root's last. Nothing is cached; every call walks up to the root.
    for (const Node* p = parent_; p; p = p->parent_) {
        t = p->nodeToParentTransform() * t;
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    // The anchor itself becomes (0, 0): with an anchor at (50, 25) points, the node point (60, 25)
    // gives (10, 0).
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::boundingBox() const {
    // Uses only the node's own content size; children that reach beyond it do not count.
    return nodeToParentTransform().apply(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- time ---------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The scheduler keeps this node alive during the call; the parent is kept here, so that
    // the update may take its parent off the stage.
    scheduler_->scheduleUpdate(this, priority, !running_ || paused_, [this](float dt) {
        Ref<Node> parent(parent_);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::string& key, SchedulerFunc fn, float interval, unsigned repeat,
                    float delay) {
    auto guarded = [this, fn = std::move(fn)](float dt) {
        Ref<Node> parent(parent_); // see scheduleUpdateWithPriority
        fn(dt);
    };
    // The last argument starts the timer frozen while the node is off the stage or paused by its
    // owner; onEnter or resumeSchedulerAndActions sets it going.
    scheduler_->schedule(this, key, std::move(guarded), interval, repeat, delay,
                         !running_ || paused_);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAllSelectors() {
    scheduler_->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Remembered apart from running_, so that onEnter does not wake a node its owner has frozen.
    paused_ = true;
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    // Off the stage everything stays frozen until onEnter.
    if (running_) {
        scheduler_->resumeTarget(this);
        actionManager_->resumeTarget(this);
    }
}

void Node::pauseSchedulerAndActionsRecursive() {
    // The flag is set on each node present now; a child added later starts unfrozen.
    pauseSchedulerAndActions();
    for (Node* child : children_) {
        child->pauseSchedulerAndActionsRecursive();
    }
}

void Node::resumeSchedulerAndActionsRecursive() {
    resumeSchedulerAndActions();
    for (Node* child : children_) {
        child->resumeSchedulerAndActionsRecursive();
    }
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log("runAction: no action to run (it failed to be created; see above), ignored");
        return nullptr;
    }
    // Follows the same rule as timers: an action given to a node off the stage waits for onEnter.
    actionManager_->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // Finds the action by its pointer alone, without passing this node as the target, unlike the
    // lookup by tag below.
    actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::numberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- keep-alive -----------------------------------------------------------------------

KeepBranchAlive::KeepBranchAlive(Node* node) {
    // Records the chain of parents as it stands now, from the node up to the root.
    for (Node* n = node; n; n = n->getParent()) {
        n->retain();
        held_.push_back(n);
    }
}

KeepBranchAlive::~KeepBranchAlive() {
    // Releases the recorded nodes instead of walking up the parents again, since those links may
    // have changed in the meantime.
    for (Node* n : held_) {
        n->release();
    }
}

} // namespace eng
