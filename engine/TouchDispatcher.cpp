/*
 * Carries touch and key events to registered handlers while letting those handlers register,
 * unregister or raise further events from inside their callbacks. Touch entry points look up or
 * create the Touch in touches_, then offer it to the targeted list and, unless swallowed, to the
 * standard list. While the depth counter dispatching_ is above zero, additions wait in toAdd_ and
 * removals only clear alive; applyPending settles both when the outermost dispatch returns. The
 * keypad part uses the same counter and flag, but appends new entries at once.
 */
#include "engine/TouchDispatcher.h"

#include "engine/Object.h"

#include <algorithm>

namespace eng {

// One registration, with exactly one of targeted and standard set. Once in a list it stays
// allocated until applyPending deletes it, so a pointer held across a callback remains valid even
// if the callback unregisters the handler.
struct TouchDispatcher::Handler {
    TargetedTouchDelegate* targeted = nullptr;
    StandardTouchDelegate* standard = nullptr;
    Object* object = nullptr; // retained while registered
    int priority = 0;
    unsigned arrival = 0;
    bool swallows = false;
    bool alive = true;
    std::vector<Touch*> claimed;

    // Identity for duplicate checks. The two interfaces of one object have different addresses, so
    // it can be registered as both targeted and standard without one replacing the other.
    const void* key() const {
        return targeted ? static_cast<const void*>(targeted) : static_cast<const void*>(standard);
    }
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
    applyPending();
    for (Touch* t : touches_) {
        t->release();
    }
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows) {
    if (!d) {
        return;
    }
    auto* h = new Handler;
    h->targeted = d;
    // Null when the delegate is not an Object; nothing here keeps such a delegate alive, so it
    // must be unregistered before it is destroyed.
    h->object = dynamic_cast<Object*>(d);
    h->priority = priority;
    h->swallows = swallows;
    insert(h);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d) {
        return;
    }
    auto* h = new Handler;
    h->standard = d;
    h->object = dynamic_cast<Object*>(d);
    h->priority = priority;
    insert(h);
}

void TouchDispatcher::insert(Handler* h) {
    // A second registration of the same handler replaces the first.
    remove(h->targeted ? targeted_ : standard_, h->key());
    // A registration made earlier in a running dispatch is still waiting in toAdd_, which remove
    // does not search.
    std::erase_if(toAdd_, [&](Handler* p) {
        if (p->key() == h->key()) {
            if (p->object) {
                p->object->release();
            }
            delete p;
            return true;
        }
        return false;
    });
    if (h->object) {
        h->object->retain();
    }
    h->arrival = ++nextArrival_;
    if (dispatching_ > 0) {
        toAdd_.push_back(h);
        return;
    }
    auto& list = h->targeted ? targeted_ : standard_;
    // Lower priority first; at equal priority the later registration first.
    auto pos = std::find_if(list.begin(), list.end(),
                            [&](const Handler* o) { return o->priority >= h->priority; });
    // With priorities -128, 0 and 5 in the list, a new 0 goes to index 1, ahead of the older 0; a
    // new 6 finds no match and goes to the end.
    list.insert(pos, h);
}

void TouchDispatcher::remove(std::vector<Handler*>& list, const void* d) {
    for (Handler* h : list) {
        if (h->alive && h->key() == d) {
            h->alive = false;
        }
    }
    if (dispatching_ == 0) {
        applyPending();
    }
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* d) {
    std::erase_if(toAdd_, [&](Handler* p) {
        if (p->targeted && p->targeted == d) {
            if (p->object) {
                p->object->release();
            }
            delete p;
            return true;
        }
        return false;
    });
    remove(targeted_, d);
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* d) {
    std::erase_if(toAdd_, [&](Handler* p) {
        if (p->standard && p->standard == d) {
            if (p->object) {
                p->object->release();
            }
            delete p;
            return true;
        }
        return false;
    });
    remove(standard_, d);
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&targeted_, &standard_}) {
        for (Handler* h : *list) {
            h->alive = false;
        }
    }
    for (Handler* p : toAdd_) {
        p->alive = false;
    }
    if (dispatching_ == 0) {
        applyPending();
    }
}

void TouchDispatcher::applyPending() {
    std::vector<Object*> released;
    for (auto* list : {&targeted_, &standard_}) {
        std::erase_if(*list, [&](Handler* h) {
            if (h->alive) {
                return false;
            }
            if (h->object) {
                released.push_back(h->object);
            }
            delete h;
            return true;
        });
    }
    std::vector<Handler*> adds;
    adds.swap(toAdd_);
    for (Handler* h : adds) {
        if (!h->alive) {
            if (h->object) {
                released.push_back(h->object);
            }
            delete h;
            continue;
        }
        auto& list = h->targeted ? targeted_ : standard_;
        auto pos = std::find_if(list.begin(), list.end(),
                                [&](const Handler* o) { return o->priority >= h->priority; });
        list.insert(pos, h);
    }
    // Last: a release may destroy a layer, whose destructor unregisters again.
    for (Object* o : released) {
        o->release();
    }
}

void TouchDispatcher::dispatch(Phase phase, Touch* touch) {
    ++dispatching_;
    // Keeps the touch valid to the end even if a handler ends or cancels it from its callback,
    // which drops the reference touches_ held.
    touch->retain();
    if (!dispatchTargeted(phase, touch)) {
        dispatchStandard(phase, TouchSet{touch});
    }
    touch->release();
    if (--dispatching_ == 0) {
        applyPending();
    }
}

// Began is offered down the list until a handler swallows it; later phases reach only handlers
// whose claimed list has the touch. With A at priority -1 claiming without swallowing and B at 0
// claiming and swallowing, both get the moves and the standard handlers get nothing.
bool TouchDispatcher::dispatchTargeted(Phase phase, Touch* touch) {
    bool swallowed = false;
    // Handlers hold a reference while registered; hold one more during their call so that a
    // handler removing itself (and its owner) survives until it returns.
    for (std::size_t i = 0; i < targeted_.size() && !swallowed; ++i) {
        Handler* h = targeted_[i];
        if (!h->alive) {
            continue;
        }
        if (h->object) {
            h->object->retain();
        }
        if (phase == Phase::Began) {
            if (h->targeted->touchBegan(touch)) {
                h->claimed.push_back(touch);
                swallowed = h->swallows;
            }
        } else {
            auto it = std::find(h->claimed.begin(), h->claimed.end(), touch);
            if (it != h->claimed.end()) {
                if (phase != Phase::Moved) {
                    // Erased before the callback, which may change the list and leave the iterator
                    // stale; a leftover pointer could also match a later Touch allocated at the
                    // same address.
                    h->claimed.erase(it);
                }
                if (h->alive) {
                    switch (phase) {
                    case Phase::Moved:
                        h->targeted->touchMoved(touch);
                        break;
                    case Phase::Ended:
                        h->targeted->touchEnded(touch);
                        break;
                    default:
                        h->targeted->touchCancelled(touch);
                        break;
                    }
                }
                swallowed = h->swallows;
            }
        }
        if (h->object) {
            h->object->release();
        }
    }
    return swallowed;
}

// Began, Ended and Cancelled come with a set of one touch; only Moved can carry several, from
// touchesMoved.
void TouchDispatcher::dispatchStandard(Phase phase, const TouchSet& set) {
    for (std::size_t i = 0; i < standard_.size(); ++i) {
        Handler* h = standard_[i];
        if (!h->alive) {
            continue;
        }
        if (h->object) {
            h->object->retain();
        }
        switch (phase) {
        case Phase::Began:
            h->standard->touchesBegan(set);
            break;
        case Phase::Moved:
            h->standard->touchesMoved(set);
            break;
        case Phase::Ended:
            h->standard->touchesEnded(set);
            break;
        case Phase::Cancelled:
            h->standard->touchesCancelled(set);
            break;
        }
        if (h->object) {
            h->object->release();
        }
    }
}

std::vector<Touch*>::iterator TouchDispatcher::findTouch(int id) {
    return std::find_if(touches_.begin(), touches_.end(),
                        [&](Touch* t) { return t->getId() == id; });
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    if (!enabled_) {
        return;
    }
    // A second down for an id in flight means its end was lost: cancel the old touch first.
    auto it = findTouch(id);
    if (it != touches_.end()) {
        touchCancelled(id, (*it)->getLocation());
    }
    auto* touch = new Touch(id, location);
    // The list owns the reference that came with new; finishTouch or the destructor gives it back.
    touches_.push_back(touch);
    dispatch(Phase::Began, touch);
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    auto it = findTouch(id);
    if (it == touches_.end() || !enabled_) {
        return;
    }
    Touch* touch = *it;
    touch->setLocation(location);
    dispatch(Phase::Moved, touch);
}

void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Vec2>>& moves) {
    if (!enabled_) {
        return;
    }
    // The touches of this event, each once, at its last location.
    std::vector<std::pair<Ref<Touch>, Vec2>> moved;
    for (const auto& [id, location] : moves) {
        auto it = findTouch(id);
        if (it == touches_.end()) {
            continue;
        }
        auto same = std::find_if(moved.begin(), moved.end(),
                                 [&](const auto& m) { return m.first.get() == *it; });
        if (same != moved.end()) {
            // Merging keeps the previous location at the last event's position. A finger at (0,0)
            // reported at (5,0) and then (9,0) makes one move with previous (0,0), where two
            // setLocation calls would leave previous at (5,0).
            same->second = location;
        } else {
            moved.emplace_back(*it, location);
        }
    }
    if (moved.empty()) {
        return;
    }
    ++dispatching_;
    // All locations are updated before the first callback, so a handler comparing two fingers sees
    // both at their new places.
    for (auto& [touch, location] : moved) {
        touch->setLocation(location);
    }
    TouchSet unswallowed;
    for (auto& [touch, location] : moved) {
        if (!dispatchTargeted(Phase::Moved, touch.get())) {
            unswallowed.push_back(touch.get());
        }
    }
    if (!unswallowed.empty()) {
        dispatchStandard(Phase::Moved, unswallowed);
    }
    if (--dispatching_ == 0) {
        applyPending();
    }
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    finishTouch(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
    finishTouch(id, location, Phase::Cancelled);
}

// Does not look at enabled_: a touch begun before dispatching was turned off still gets its end,
// which clears its claims and drops it.
void TouchDispatcher::finishTouch(int id, const Vec2& location, Phase phase) {
    auto it = findTouch(id);
    if (it == touches_.end()) {
        return;
    }
    Touch* touch = *it;
    // Off the list before the callbacks, so a handler that calls cancelAllTouches or reuses the id
    // does not finish this touch twice.
    touches_.erase(it);
    // An unchanged location is skipped because setLocation would overwrite the previous one: after
    // a move from (0,0) to (9,0), lifting at (9,0) keeps previous at (0,0).
    if (touch->getLocation() != location) {
        touch->setLocation(location);
    }
    dispatch(phase, touch);
    touch->release();
}

void TouchDispatcher::cancelAllTouches() {
    while (!touches_.empty()) {
        Touch* t = touches_.front();
        touchCancelled(t->getId(), t->getLocation());
    }
}

// --- keypad ---------------------------------------------------------------------------

KeypadDispatcher::~KeypadDispatcher() {
    for (Entry& e : entries_) {
        if (e.alive && e.object) {
            e.object->release();
        }
    }
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d) {
        return;
    }
    for (Entry& e : entries_) {
        // A dead entry does not count, so a handler removed earlier in a running dispatch can be
        // added again.
        if (e.alive && e.delegate == d) {
            return;
        }
    }
    Object* obj = dynamic_cast<Object*>(d);
    if (obj) {
        obj->retain();
    }
    // Appended even during a dispatch; the dispatch only visits the entries it started with.
    entries_.push_back({d, obj, true});
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    // Released last: the final release may run a destructor that calls back into this class and
    // changes entries_.
    std::vector<Object*> released;
    for (Entry& e : entries_) {
        if (e.alive && e.delegate == d) {
            e.alive = false;
            if (e.object) {
                released.push_back(e.object);
            }
        }
    }
    if (dispatching_ == 0) {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    }
    for (Object* o : released) {
        o->release();
    }
}

void KeypadDispatcher::removeAllDelegates() {
    // Copied because removeDelegate alters entries_. That method only compares the pointer it is
    // given, so one whose object an earlier release destroyed is not dereferenced.
    std::vector<KeypadDelegate*> all;
    for (Entry& e : entries_) {
        if (e.alive) {
            all.push_back(e.delegate);
        }
    }
    for (KeypadDelegate* d : all) {
        removeDelegate(d);
    }
}

void KeypadDispatcher::dispatchBack() {
    dispatch(true);
}

void KeypadDispatcher::dispatchMenu() {
    dispatch(false);
}

void KeypadDispatcher::dispatch(bool back) {
    ++dispatching_;
    // Entries are not erased while dispatching_ is above zero, so this count stays a valid bound,
    // and handlers added meanwhile wait for the next key.
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because a callback may add a handler and make the vector reallocate. It is taken
        // at the entry's turn, so a handler removed earlier in this dispatch shows as dead.
        Entry e = entries_[i];
        if (!e.alive) {
            continue;
        }
        // removeDelegate releases at once, even during a dispatch, so this reference keeps a
        // handler that removes itself alive until its callback returns.
        if (e.object) {
            e.object->retain();
        }
        if (back) {
            e.delegate->keyBackClicked();
        } else {
            e.delegate->keyMenuClicked();
        }
        if (e.object) {
            e.object->release();
        }
    }
    if (--dispatching_ == 0) {
        std::erase_if(entries_, [](const Entry& en) { return !en.alive; });
    }
}

} // namespace eng
