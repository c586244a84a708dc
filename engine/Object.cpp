#include "engine/Object.h"

#include <cassert>
#include <vector>

namespace eng {

namespace {
std::vector<Object*>& pending() {
    // Never destroyed, so that objects left at exit stay reachable rather than half-freed.
    static auto* objects = new std::vector<Object*>();
    return *objects;
}
} // namespace

Object::~Object() = default;

void Object::retain() {
    assert(refs_ > 0 && "retain() on an object that was already deleted");
    ++refs_;
}

void Object::release() {
    assert(refs_ > 0 && "release() without a matching retain(): check who owns this object");
    if (--refs_ == 0) {
        delete this;
    }
}

Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Object* obj) {
    pending().push_back(obj);
}

void AutoreleasePool::drain() {
    // Releasing may delete objects whose destructors autorelease more; loop until empty.
    std::vector<Object*> batch;
    while (!pending().empty()) {
        batch.swap(pending());
        for (Object* obj : batch) {
            obj->release();
        }
        batch.clear();
    }
}

std::size_t AutoreleasePool::size() const {
    return pending().size();
}

} // namespace eng
