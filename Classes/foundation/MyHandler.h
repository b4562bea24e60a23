#pragma once
// Deferred calls counted in frame time: MyHandler for any receiver, NewsBackOff for engine objects. A pending call
// never runs on a receiver that was cancelled or destroyed. Game thread only.
#include "engine/base/Object.h"
#include "foundation/Signal.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class MyHandler {
public:
    using IntSignal = c_signal<void, int, Nill, Nill>;
    using TextSignal = c_signal<void, int, const std::string&, Nill>;

    static MyHandler* getInstance();

    MyHandler() = default;
    MyHandler(const MyHandler&) = delete;
    MyHandler& operator=(const MyHandler&) = delete;

    // Calls object->method(argument) once `delay` seconds of frame time have passed; never inside this call.
    template <class T, class U>
    void connect(T* object, void (U::*method)(int), int argument, float delay) {
        if (!object) return;
        auto entry = std::make_shared<IntEntry>();
        entry->delay = delay;
        entry->argument = argument;
        entry->signal.connect(object, method);
        ints_.push_back(std::move(entry));
    }

    // The int-and-text form.
    template <class T, class U>
    void connect(T* object, void (U::*method)(int, const std::string&), int argument, std::string text, float delay) {
        if (!object) return;
        auto entry = std::make_shared<_HandlerStruct2>();
        entry->delay = delay;
        entry->argument = argument;
        entry->text = std::move(text);
        entry->signal.connect(object, method);
        texts_.push_back(std::move(entry));
    }

    // Cancels every pending call of (object, method), also one that is due in the tick now running.
    template <class T, class U>
    void disconnect(T* object, void (U::*method)(int)) {
        forEachInt([&](IntEntry& e) { e.signal.disconnect(object, method); });
    }
    template <class T, class U>
    void disconnect(T* object, void (U::*method)(int, const std::string&)) {
        forEachText([&](_HandlerStruct2& e) { e.signal.disconnect(object, method); });
    }

    // Cancels every pending call of one receiver; a receiver that goes away early calls this.
    void cancel(const void* object);

    // The per-frame tick: the due int entries run first, then the due int-and-text entries, each in queue order.
    void updata(float dt);

    std::size_t pending() const { return ints_.size() + texts_.size(); }
    void clear();

private:
    struct IntEntry {
        float delay = 0;
        int argument = 0;
        IntSignal signal;
    };
    struct _HandlerStruct2 {
        float delay = 0;
        int argument = 0;
        std::string text;
        TextSignal signal;
    };

    template <class F>
    void forEachInt(F&& f) {
        for (auto& e : ints_) f(*e);
        for (auto& e : dueInts_) f(*e);
    }
    template <class F>
    void forEachText(F&& f) {
        for (auto& e : texts_) f(*e);
        for (auto& e : dueTexts_) f(*e);
    }

    std::list<std::shared_ptr<IntEntry>> ints_;
    std::list<std::shared_ptr<_HandlerStruct2>> texts_;
    // The entries of the tick now running, so that a cancel made by an earlier callback reaches them.
    std::vector<std::shared_ptr<IntEntry>> dueInts_;
    std::vector<std::shared_ptr<_HandlerStruct2>> dueTexts_;
    bool ticking_ = false;
};

// The second queue, for engine objects. A due entry runs during the walk, so an entry that a callback appends is
// counted down in the same tick.
class NewsBackOff : public engine::Object {
public:
    static NewsBackOff* getInstance();

    template <class T>
    requires std::derived_from<T, engine::Object>
    void newsFonc(int argument, T* target, void (T::*method)(int), float delay) {
        if (!target) return;
        engine::Watch<T> watch(target);
        entries_.push_back(Entry{argument, target,
                                 [watch, method](int value) {
                                     if (T* t = watch.get()) (t->*method)(value);
                                 },
                                 delay, false});
    }

    // Cancels every pending entry of one target.
    void cancel(const engine::Object* target);
    void newsUpdate(float dt);

    std::size_t pending() const;
    void clear() {
        for (auto& e : entries_) e.cancelled = true;  // dropped by the next walk; safe inside a callback
    }

private:
    struct Entry {
        int argument;
        const engine::Object* target;
        std::function<void(int)> call;
        float delay;
        bool cancelled;
    };
    std::list<Entry> entries_;
};
