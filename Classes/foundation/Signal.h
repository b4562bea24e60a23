#pragma once
// Bound methods and signals. A delegate ends with its receiver: an engine object (engine::Object::lifetime) or a
// plain object derived from Trackable is never called after it has gone. Everything here runs on the game thread.
#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Fills the parameters that a signal does not have: c_signal<void, int, Nill, Nill> carries one int.
struct Nill {};

// Gives a plain object (one that is not an engine object) a lifetime that its connections, deferred calls and reply
// handlers can watch. cancelBindings() ends all of them at once, as destroying the object does.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) {}  // a copy is a receiver of its own
    // Keeps its own lifetime: there is nothing to copy, so assigning to itself is safe too.
    Trackable& operator=(const Trackable&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    ~Trackable() = default;

    std::weak_ptr<void> lifetime() const {
        if (!alive_) alive_ = std::make_shared<char>(0);
        return alive_;
    }
    void cancelBindings() { alive_.reset(); }

private:
    mutable std::shared_ptr<char> alive_;
};

namespace signal_detail {
template <class T>
concept HasLifetime = requires(const T& t) {
    { t.lifetime() } -> std::convertible_to<std::weak_ptr<void>>;
};
}  // namespace signal_detail

// An object pointer and a member function of its class. Two delegates are equal when they name the same object and
// the same method. It owns nothing; a receiver with a lifetime is watched, others are taken to live for the process.
template <class R, class... Args>
class BoundMethod {
public:
    // The method may belong to a base class of the object's.
    template <class T, class U>
    requires std::derived_from<T, U> BoundMethod(T* object, R (U::*method)(Args...))
        : impl_(std::make_shared<Impl<U>>(object, method)), object_(object) {
        if constexpr (signal_detail::HasLifetime<T>) {
            if (object) {
                life_ = object->lifetime();
                tracked_ = true;
            }
        }
    }

    // Callers check alive() first; a call on an expired receiver does nothing and returns R{}.
    R operator()(Args... args) const {
        if (!alive()) return R();
        return impl_->call(std::forward<Args>(args)...);
    }
    bool alive() const { return object_ != nullptr && (!tracked_ || !life_.expired()); }
    const void* object() const { return object_; }
    bool operator==(const BoundMethod& other) const { return object_ == other.object_ && impl_->equals(*other.impl_); }

private:
    struct Callable {
        virtual ~Callable() = default;
        virtual R call(Args... args) const = 0;
        virtual bool equals(const Callable& other) const = 0;
    };
    template <class T>
    struct Impl final : Callable {
        Impl(T* o, R (T::*m)(Args...)) : object(o), method(m) {}
        R call(Args... args) const override { return (object->*method)(std::forward<Args>(args)...); }
        bool equals(const Callable& other) const override {
            auto* same = dynamic_cast<const Impl*>(&other);
            return same && same->object == object && same->method == method;
        }
        T* object;
        R (T::*method)(Args...);
    };

    std::shared_ptr<const Callable> impl_;
    const void* object_ = nullptr;
    std::weak_ptr<void> life_;
    bool tracked_ = false;
};

// One name per arity: the delegates of signals with no parameter up to three.
template <class R>
using BoundMethod0 = BoundMethod<R>;
template <class R, class A1>
using BoundMethod1 = BoundMethod<R, A1>;
template <class R, class A1, class A2>
using BoundMethod2 = BoundMethod<R, A1, A2>;
template <class R, class A1, class A2, class A3>
using BoundMethod3 = BoundMethod<R, A1, A2, A3>;

// A list of delegates called in order of connection. emit() works on a snapshot: a slot may connect, disconnect or
// destroy the signal's owner meanwhile; a delegate disconnected (or whose receiver went away) before its turn is
// skipped. Destroying the signal disconnects every delegate, also those of an emit that is still running.
template <class R, class... Args>
class Signal {
public:
    using Slot = BoundMethod<R, Args...>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { disconnectAll(); }

    // Duplicates are allowed and are called twice.
    template <class T, class U>
    void connect(T* object, R (U::*method)(Args...)) {
        if (!object) return;
        dropExpired();
        delegates_.push_back(std::make_shared<Delegate>(Slot(object, method)));
    }

    // Removes the first delegate equal to (object, method).
    template <class T, class U>
    void disconnect(T* object, R (U::*method)(Args...)) {
        const Slot wanted(object, method);
        for (auto it = delegates_.begin(); it != delegates_.end(); ++it) {
            if ((*it)->slot == wanted) {
                (*it)->connected = false;
                delegates_.erase(it);
                return;
            }
        }
    }

    // Removes every delegate of one receiver.
    void disconnectObject(const void* object) {
        std::erase_if(delegates_, [object](const std::shared_ptr<Delegate>& d) {
            if (d->slot.object() != object) return false;
            d->connected = false;
            return true;
        });
    }

    void disconnectAll() {
        for (auto& d : delegates_) d->connected = false;
        delegates_.clear();
    }

    // Slot results are ignored. Only locals are touched once the first slot has run.
    void emit(Args... args) {
        const auto snapshot = delegates_;
        for (const auto& d : snapshot) {
            if (d->connected && d->slot.alive()) d->slot(args...);
        }
    }

    bool empty() const {
        for (const auto& d : delegates_)
            if (d->slot.alive()) return false;
        return true;
    }
    std::size_t size() const { return delegates_.size(); }

private:
    struct Delegate {
        explicit Delegate(Slot s) : slot(std::move(s)) {}
        Slot slot;
        bool connected = true;
    };

    void dropExpired() {
        std::erase_if(delegates_, [](const std::shared_ptr<Delegate>& d) { return !d->slot.alive(); });
    }

    std::vector<std::shared_ptr<Delegate>> delegates_;
};

// The game's signal type: a result type and three parameter types, Nill for each parameter it does not have.
template <class R, class A1 = Nill, class A2 = Nill, class A3 = Nill>
class c_signal : public Signal<R, A1, A2, A3> {};
template <class R>
class c_signal<R, Nill, Nill, Nill> : public Signal<R> {};
template <class R, class A1>
class c_signal<R, A1, Nill, Nill> : public Signal<R, A1> {};
template <class R, class A1, class A2>
class c_signal<R, A1, A2, Nill> : public Signal<R, A1, A2> {};
