#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Object.h"
#include "engine/Scheduler.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Touch;

/// A node of the scene graph. Position is in the parent's space; the anchor point (0..1 of
/// the content size) is the point that sits at the position and that scale and rotation
/// (degrees, clockwise) turn around. A parent owns its children (one reference each); the
/// parent pointer does not own. Children draw in z order, equal z in order of arrival;
/// children with z < 0 draw before the node itself.
class Node : public Object {
public:
    /// Prefer create(); public so that createAutoreleased<T>() can build it.
    Node();
    /// Tag of an untagged node.
    static constexpr int kInvalidTag = -1;

    /// A new empty node (autoreleased).
    static Node* create();
    /// Sets the node up; subclasses call the base and return false on failure.
    virtual bool init();
    ~Node() override;

    // --- geometry -------------------------------------------------------------------
    /// Position of the anchor point in the parent's space.
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    /// Anchor in units of the content size ((0.5, 0.5) is the centre).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// The anchor in the node's own points.
    Vec2 getAnchorPointInPoints() const;
    /// With true the node's bottom left corner sits at its position (layers, scenes).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    /// Size of the node's own content, in its own points.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    /// Scale factors (negative mirrors); setScale(s) sets both.
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    /// The x scale (use getScaleX/getScaleY when they differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Rotation in degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// An invisible node and its subtree are not drawn (they still update).
    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }

    /// Changes the z order (re-sorts among the siblings; counts as a new arrival).
    void setZOrder(int z);
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    /// A pointer the owner may attach (not owned by the node).
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // --- colour ---------------------------------------------------------------------
    /// Tint multiplied into what the node draws.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    /// Opacity 0..255 of what the node draws.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    /// Opacity after multiplying the parents' when cascading is on (what is drawn).
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    /// Colour after multiplying the parents' when cascading is on (what is drawn).
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    /// With true the node's opacity multiplies into its children's.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// With true the node's colour multiplies into its children's.
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // --- tree -----------------------------------------------------------------------
    /// Adds child (retained) at z 0, or the given z and tag. The child must have no parent. A
    /// null child (one that failed to be created) is logged and ignored.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int z);
    virtual void addChild(Node* child, int z, int tag);
    /// The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// The children in draw order (z, then arrival). Do not keep the reference across
    /// changes of the tree.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return children_.size(); }
    /// The parent (not owned), or null.
    Node* getParent() const { return parent_; }
    /// True between onEnter and onExit (the node is in the running scene).
    bool isRunning() const { return running_; }

    /// Removes this node from its parent with clean-up.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    /// Removes this node from its parent; with cleanup its actions and timers stop too.
    void removeFromParentAndCleanup(bool cleanup);
    /// Removes a child; with cleanup its (and its subtree's) actions and timers stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child with clean-up.
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    /// Removes every child; with cleanup their actions and timers stop.
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Changes the z order of a child.
    void reorderChild(Node* child, int z);

    // --- life cycle -----------------------------------------------------------------
    /// The node enters the running scene: resumes its timers and actions, then its
    /// children's. Overrides call the base first.
    virtual void onEnter();
    /// The node leaves the running scene: pauses its timers and actions after its
    /// children's. Overrides call the base last.
    virtual void onExit();
    /// Stops every action and timer of this node and its subtree.
    virtual void cleanup();

    // --- drawing --------------------------------------------------------------------
    /// Draws the node itself; the renderer's matrix is the node's world transform.
    virtual void draw(Renderer& renderer);
    /// Draws the subtree (children with z < 0, the node, the others); skips invisible nodes.
    virtual void visit(Renderer& renderer);
    /// What visit() does to the tree, without drawing: the children of every shown node are
    /// put in drawing order, so that a frame nobody looks at leaves the tree as a drawn one.
    void arrangeForDrawing() const;

    // --- transforms -----------------------------------------------------------------
    /// Maps the node's own space to its parent's.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    /// Maps the node's own space to design (world) space.
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    /// World point to the node's space (origin at the bottom left of the content).
    Vec2 convertToNodeSpace(const Vec2& world) const;
    /// Node point to world space.
    Vec2 convertToWorldSpace(const Vec2& local) const;
    /// World point to the node's space measured from the anchor.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    /// Anchor-relative node point to world space.
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    /// A touch's location in the node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle mapped into the parent's space.
    Rect boundingBox() const;
    Rect getBoundingBox() const { return boundingBox(); }

    // --- time -----------------------------------------------------------------------
    /// Calls update(dt) every frame while running.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    /// Like scheduleUpdate; lower priorities run first.
    void scheduleUpdateWithPriority(int priority);
    /// Stops the per-frame update.
    void unscheduleUpdate();
    /// Per-frame callback after scheduleUpdate (seconds since the last frame).
    virtual void update(float dt);

    /// Calls the member function every interval seconds (see Scheduler::schedule).
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule(
            keyOf(fn), [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    /// Calls the member function once after delay seconds.
    template <class T> void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    /// Stops a member-function timer.
    template <class T> void unschedule(void (T::*fn)(float)) { unschedule(keyOf(fn)); }
    /// True while the member-function timer exists.
    template <class T> bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(keyOf(fn));
    }
    /// Calls fn every interval seconds under a key of the caller's choosing.
    void schedule(const std::string& key, SchedulerFunc fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    /// Stops the timer with that key.
    void unschedule(const std::string& key);
    /// True while the timer with that key exists.
    bool isScheduled(const std::string& key) const;
    /// Stops every timer and the update of this node.
    void unscheduleAllSelectors();

    /// Freezes this node's timers, update and actions (not its children's). They stay frozen
    /// while the node leaves and enters the stage, until resumed; they keep their elapsed time.
    void pauseSchedulerAndActions();
    /// Unfreezes them (they run again once the node is on the stage).
    void resumeSchedulerAndActions();
    /// Freezes the timers, updates and actions of this node and of all its descendants.
    void pauseSchedulerAndActionsRecursive();
    /// Unfreezes those of this node and of all its descendants (also those paused one by one).
    void resumeSchedulerAndActionsRecursive();
    /// True between pauseSchedulerAndActions and resumeSchedulerAndActions.
    bool isSchedulerAndActionsPaused() const { return paused_; }

    /// Runs an action on this node (the action manager takes a reference); returns it. A null
    /// action is logged and ignored (returns null).
    Action* runAction(Action* action);
    /// Stops every action of this node (not of its children).
    void stopAllActions();
    /// Stops one action.
    void stopAction(Action* action);
    /// Stops the first action with the tag.
    void stopActionByTag(int tag);
    /// The first running action with the tag, or null.
    Action* getActionByTag(int tag) const;
    /// Number of actions not yet finished.
    unsigned numberOfRunningActions() const;

    /// The scheduler and action manager this node uses (the director's).
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }

protected:
    /// Hook for subclasses whose drawing depends on displayed colour or opacity.
    virtual void updateDisplayedColor();
    void sortChildren() const;

private:
    template <class F> static std::string keyOf(F fn) {
        std::string key(sizeof fn, '\0');
        std::memcpy(key.data(), &fn, sizeof fn);
        return key;
    }
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void propagateDisplayed();
    void refreshChildrenAfterCascadeOff();

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool paused_ = false; // paused by the owner, not by leaving the stage
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool detaching_ = false; // between the start and the end of its removal from the parent
    int zOrder_ = 0;
    unsigned arrival_ = 0;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    Color3B color_;
    Color3B displayedColor_;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
};

/// While it lives, holds a reference to a node and to each of its ancestors, so that a
/// call-back may remove (and so release) its node or a parent of it and still return safely.
class KeepBranchAlive {
public:
    explicit KeepBranchAlive(Node* node);
    ~KeepBranchAlive();
    KeepBranchAlive(const KeepBranchAlive&) = delete;
    KeepBranchAlive& operator=(const KeepBranchAlive&) = delete;

private:
    std::vector<Node*> held_;
};

/// Holds a reference to obj for its lifetime when T is an Object (a call-back's receiver);
/// does nothing for other types.
template <class T> class KeepObjectAlive {
public:
    explicit KeepObjectAlive(T* obj) : obj_(obj) {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (obj_) {
                obj_->retain();
            }
        }
    }
    ~KeepObjectAlive() {
        if constexpr (std::is_base_of_v<Object, T>) {
            if (obj_) {
                obj_->release();
            }
        }
    }
    KeepObjectAlive(const KeepObjectAlive&) = delete;
    KeepObjectAlive& operator=(const KeepObjectAlive&) = delete;

private:
    T* obj_;
};

} // namespace eng
