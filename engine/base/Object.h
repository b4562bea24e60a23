#pragma once
// Reference counting for engine objects. A node is held by its parent, an action by its runner; anything that must
// outlive a callback that removes it is kept until the frame ends (see keepUntilFrameEnd).
#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    int referenceCount() const { return refs_; }

    // Expires when this object is destroyed: connections, deferred calls and handlers hold it to end with their
    // receiver.
    std::weak_ptr<void> lifetime() const;
    // Ends them now, as destroying the object will: for an object that has left for good but lives to the end of
    // the frame. What connects afterwards holds a new lifetime.
    void endBindings() { alive_.reset(); }

private:
    int refs_ = 0;
    mutable std::shared_ptr<char> alive_;
};

// Holds one reference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit(false) Ref(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    explicit(false) Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    template <class U>
    explicit(false) Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (p_) p_->release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    explicit(false) operator T*() const { return p_; }
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Keeps a reference until the current frame has ended. Used for nodes and actions removed while they may still be
// running their own code.
void keepUntilFrameEnd(Object* object);
void releaseFrameObjects();  // called by the director after each frame

// A weak handle that answers whether its object is still alive. It never keeps the object alive.
template <class T>
class Watch {
public:
    Watch() = default;
    explicit(false) Watch(T* p) : p_(p), life_(p ? p->lifetime() : std::weak_ptr<void>{}) {}
    T* get() const { return life_.expired() ? nullptr : p_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }

private:
    T* p_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace engine
