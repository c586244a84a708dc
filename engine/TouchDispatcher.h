#pragma once

#include "engine/Touch.h"

#include <utility>
#include <vector>

namespace eng {

class Object;

/// A single-touch handler: offered each new touch; returning true from touchBegan claims it,
/// and the claimed touch's moves and end come to this handler.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    /// A touch went down; true claims it.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) { (void)touch; }
    virtual void touchEnded(Touch* touch) { (void)touch; }
    virtual void touchCancelled(Touch* touch) { (void)touch; }
};

/// A multi-touch handler: gets the touches no swallowing handler took, as sets.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }
};

/// Routes touches: first to targeted handlers in priority order (lower first; at equal
/// priority the later registration first), each of which may claim a touch and swallow it
/// (later handlers never see it); then the remaining touches to the standard handlers in
/// the same order. Handlers that are Objects are retained while registered; handlers added
/// or removed during a dispatch take effect after it (removed ones get no further calls).
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Registers a single-touch handler (menus use priority -128 and swallow).
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    /// Registers a multi-touch handler.
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    /// Unregisters a single-touch handler; unknown handlers are ignored.
    void removeDelegate(TargetedTouchDelegate* d);
    /// Unregisters a multi-touch handler; unknown handlers are ignored.
    void removeDelegate(StandardTouchDelegate* d);
    /// Unregisters everything.
    void removeAllDelegates();
    /// Turns dispatching off (touches are dropped) or on.
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchEvents() const { return enabled_; }

    /// A finger went down at a design-space point.
    void touchBegan(int id, const Vec2& location);
    /// A finger moved (an event moving one finger).
    void touchMoved(int id, const Vec2& location);
    /// Fingers moved in one input event: (id, design-space location) each. Targeted handlers
    /// get a move per touch they claimed; standard handlers get the touches no handler
    /// swallowed as one set. Unknown ids are ignored; an id given twice moves once, to its last
    /// location.
    void touchesMoved(const std::vector<std::pair<int, Vec2>>& moves);
    /// A finger went up.
    void touchEnded(int id, const Vec2& location);
    /// The system took the touch away.
    void touchCancelled(int id, const Vec2& location);
    /// Cancels every touch in flight (the app goes to the background).
    void cancelAllTouches();
    /// Number of touches in flight.
    std::size_t activeTouchCount() const { return touches_.size(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    void dispatch(Phase phase, Touch* touch);
    /// Offers the touch to the targeted handlers; true when one swallowed it.
    bool dispatchTargeted(Phase phase, Touch* touch);
    void dispatchStandard(Phase phase, const TouchSet& touches);
    void insert(Handler* h);
    void remove(std::vector<Handler*>& list, const void* d);
    void applyPending();
    /// The active touch with this id, or touches_.end().
    std::vector<Touch*>::iterator findTouch(int id);
    /// Ends or cancels an active touch: moves it to `location`, dispatches, drops it.
    void finishTouch(int id, const Vec2& location, Phase phase);

    std::vector<Handler*> targeted_;
    std::vector<Handler*> standard_;
    std::vector<Handler*> toAdd_;
    std::vector<Touch*> touches_;
    unsigned nextArrival_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

/// Receives the back key.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    /// The back key (Escape on the desktop) was pressed.
    virtual void keyBackClicked() {}
    /// The menu key was pressed.
    virtual void keyMenuClicked() {}
};

/// Delivers the back key to every registered handler in registration order. Object handlers
/// are retained while registered; changes during a dispatch take effect after it.
class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    /// Registers a handler (once; a second add is ignored).
    void addDelegate(KeypadDelegate* d);
    /// Unregisters a handler.
    void removeDelegate(KeypadDelegate* d);
    /// Unregisters every handler.
    void removeAllDelegates();
    /// Sends the back key.
    void dispatchBack();
    /// Sends the menu key.
    void dispatchMenu();

private:
    struct Entry {
        KeypadDelegate* delegate;
        Object* object;
        bool alive;
    };
    void dispatch(bool back);
    std::vector<Entry> entries_;
    int dispatching_ = 0;
};

} // namespace eng
