#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/actions/Action.h"

#include <functional>

namespace eng {

/// Makes the node visible.
class Show : public ActionInstant {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
};

/// Sets the node's position.
class Place : public ActionInstant {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;

private:
    Vec2 position_;
};

/// Removes the node from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    /// A new action (autoreleased); run it with Node::runAction.
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;

private:
    bool cleanup_ = true;
};

/// Calls a function once; the node the action runs on is passed as the sender. During the
/// call the node and its ancestors (and an object whose method is called, when it is an
/// Object) are kept alive, so the call may remove and release them.
class CallFunc : public ActionInstant {
public:
    /// Calls fn(target).
    static CallFunc* create(std::function<void(Node*)> fn);
    /// Calls fn().
    static CallFunc* create(std::function<void()> fn);
    /// Calls (object->*method)(target); object is not owned.
    template <class T> static CallFunc* create(T* object, void (T::*method)(Node*)) {
        return create(std::function<void(Node*)>([object, method](Node* n) {
            KeepObjectAlive<T> keep(object);
            (object->*method)(n);
        }));
    }
    /// Calls (object->*method)(); object is not owned.
    template <class T> static CallFunc* create(T* object, void (T::*method)()) {
        return create(std::function<void(Node*)>([object, method](Node*) {
            KeepObjectAlive<T> keep(object);
            (object->*method)();
        }));
    }
    bool init(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

} // namespace eng
