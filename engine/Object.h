#pragma once

#include <cstdint>
#include <utility>

namespace eng {

/// Base of every reference-counted engine object. A new object has one reference, owned
/// by whoever called `new`; `autorelease()` hands that reference to the autorelease pool,
/// which drops it at the end of the frame. Objects are used on the main thread only.
class Object {
public:
    Object() = default;
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Adds a reference.
    void retain();
    /// Drops a reference; the object is deleted when the last one goes.
    void release();
    /// Hands one reference to the autorelease pool; returns this.
    Object* autorelease();
    /// Number of references held (the pool's counts as one).
    unsigned retainCount() const { return refs_; }

private:
    unsigned refs_ = 1;
};

/// An owning handle: holds one reference to a T (derived from Object) for as long as it lives.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Takes a new reference to p (p may be null).
    Ref(T* p) : p_(p) {
        if (p_) {
            p_->retain();
        }
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U> Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& o) {
        Ref(o).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref(std::move(o)).swap(*this);
        return *this;
    }
    Ref& operator=(T* p) {
        Ref(p).swap(*this);
        return *this;
    }

    /// Drops the reference held (if any).
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) {
            p->release();
        }
    }
    void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

/// The pool of references handed over by `autorelease()`. The director drains it once per
/// frame; tests drain it themselves.
class AutoreleasePool {
public:
    /// The process-wide pool (main thread only).
    static AutoreleasePool& instance();
    /// Takes over one reference of obj.
    void add(Object* obj);
    /// Releases every reference taken over so far (objects autoreleased while draining are
    /// released too).
    void drain();
    /// Number of references waiting.
    std::size_t size() const;
};

/// Builds a T with `new`, calls `init(args...)` and autoreleases it; null (and nothing kept)
/// when init fails. The usual body of a `create()` function.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    if (!obj->init(std::forward<Args>(args)...)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

} // namespace eng
