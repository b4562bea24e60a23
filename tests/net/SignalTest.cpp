// Signals: order, duplicates, and what a slot may do to the signal while it is being emitted.
#include "engine/base/Object.h"
#include "foundation/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the log by reference, so the log must outlive the recorder; the tests declare it first.
// The name tells several recorders apart in one shared log.
struct Recorder : Trackable {
    Recorder(std::vector<std::string>& into, std::string called) : log(into), name(std::move(called)) {}
    void onInt(int v) { log.push_back(name + ":" + std::to_string(v)); }
    void onOther(int v) { log.push_back(name + " other:" + std::to_string(v)); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(Signal, CallsDelegatesInOrderOfConnectionAndDuplicatesTwice) {
    std::vector<std::string> log;
    Recorder a(log, "a"), b(log, "b");
    // Nill marks a parameter that is not used, so this signal carries a single int.
    c_signal<void, int, Nill, Nill> signal;
    signal.connect(&a, &Recorder::onInt);
    signal.connect(&b, &Recorder::onInt);
    signal.connect(&a, &Recorder::onInt);
    signal.emit(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));

    log.clear();
    signal.disconnect(&a, &Recorder::onInt);    // only the first copy
    signal.disconnect(&b, &Recorder::onOther);  // not connected: nothing
    signal.emit(1);
    // The copy of a that was connected first is gone and the later one keeps its place behind b,
    // hence b before a.
    EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));
}

TEST(Signal, CarriesUpToThreeParameters) {
    // Derives from nothing, which shows that a receiver need not be Trackable. It is declared
    // before the signal and so outlives it.
    struct Three {
        void on(int a, const std::string& b, double c) {
            got = std::to_string(a) + b + std::to_string(static_cast<int>(c));
        }
        std::string got;
    } three;
    c_signal<void, int, const std::string&, double> signal;
    signal.connect(&three, &Three::on);
    signal.emit(1, "x", 2.0);
    EXPECT_EQ(three.got, "1x2");

    struct None {
        void on() { ++calls; }
        int calls = 0;
    } none;
    c_signal<void, Nill, Nill, Nill> empty;
    empty.connect(&none, &None::on);
    empty.emit();
    EXPECT_EQ(none.calls, 1);
}

// A slot that disconnects a later slot, connects a new one, or destroys the signal's owner.
struct Owner {
    c_signal<void, int, Nill, Nill> signal;
};

// Each test fills in only the pointers that its chosen slots use; the others stay null, so
// connecting another slot means setting its pointers too.
struct Meddler : Trackable {
    std::vector<std::string>* log = nullptr;
    Recorder* victim = nullptr;
    std::unique_ptr<Owner>* owner = nullptr;
    Recorder* newcomer = nullptr;
    c_signal<void, int, Nill, Nill>* signal = nullptr;
    // Every slot here logs before it acts, so the log shows that it ran even when the action
    // removes something.
    void disconnectVictim(int) {
        log->push_back("meddler");
        signal->disconnect(victim, &Recorder::onInt);
    }
    void connectNewcomer(int) {
        log->push_back("meddler");
        signal->connect(newcomer, &Recorder::onInt);
    }
    // Destroys the signal while its emit() is still running further up the stack, so emit() must
    // not touch the signal's members once this slot returns.
    void destroyOwner(int) {
        log->push_back("meddler");
        owner->reset();
    }
};

TEST(Signal, SkipsADelegateDisconnectedDuringEmitAndCallsNewOnesNextTime) {
    std::vector<std::string> log;
    Recorder victim(log, "victim"), newcomer(log, "new");
    c_signal<void, int, Nill, Nill> signal;
    Meddler meddler;
    meddler.log = &log;
    meddler.victim = &victim;
    meddler.newcomer = &newcomer;
    meddler.signal = &signal;
    signal.connect(&meddler, &Meddler::disconnectVictim);
    signal.connect(&meddler, &Meddler::connectNewcomer);
    signal.connect(&victim, &Recorder::onInt);
    signal.emit(1);
    // The victim was third in line and already connected when the emission began, yet it is
    // skipped because the first slot removed it. The newcomer was added during the same emission
    // and has to wait.
    EXPECT_EQ(log, (std::vector<std::string>{"meddler", "meddler"}));
    log.clear();
    signal.emit(2);
    // The newcomer connected by the first emission is now called once. The second slot has
    // meanwhile connected it again, and as duplicates are kept, a third emission would call it
    // twice.
    EXPECT_EQ(log, (std::vector<std::string>{"meddler", "meddler", "new:2"}));
}

TEST(Signal, SurvivesASlotThatDestroysTheSignalsOwner) {
    std::vector<std::string> log;
    auto owner = std::make_unique<Owner>();
    Recorder after(log, "after");
    Meddler meddler;
    meddler.log = &log;
    meddler.owner = &owner;
    // The destroying slot is connected first on purpose, so that another delegate is still waiting
    // when the signal goes.
    owner->signal.connect(&meddler, &Meddler::destroyOwner);
    owner->signal.connect(&after, &Recorder::onInt);
    owner->signal.emit(3);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"meddler"}));  // a destroyed signal calls nobody else
}

TEST(Signal, NeverCallsAReceiverThatHasGone) {
    std::vector<std::string> log;
    c_signal<void, int, Nill, Nill> signal;
    {
        // This receiver dies at the end of the block, before the emission; its Trackable base is
        // what lets the binding end with it.
        Recorder gone(log, "gone");
        signal.connect(&gone, &Recorder::onInt);
    }
    Recorder cancelled(log, "cancelled");
    signal.connect(&cancelled, &Recorder::onInt);
    // The receiver itself lives on here, and only its bindings are cut.
    cancelled.cancelBindings();

    struct Node : engine::Object {
        void on(int) { ++calls; }
        int calls = 0;
    };
    engine::Ref<Node> kept = engine::make<Node>();
    signal.connect(kept.get(), &Node::on);
    {
        // The only reference goes at the end of the block and the node with it, while the kept
        // node, of the same type, must still be called.
        engine::Ref<Node> dropped = engine::make<Node>();
        signal.connect(dropped.get(), &Node::on);
    }
    signal.emit(1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept->calls, 1);
}

TEST(Signal, TakesAMethodThatTheReceiverInherits) {
    struct Base : Trackable {
        void on(int v) { total += v; }
        int total = 0;
    };
    struct Screen : Base {};
    Screen screen;
    c_signal<void, int, Nill, Nill> signal;
    // The method pointer belongs to Base and the receiver is a Screen, so connect() has to accept
    // two different classes, and disconnect() below must find the same pair again.
    signal.connect(&screen, &Base::on);
    signal.emit(2);
    signal.disconnect(&screen, &Base::on);
    signal.emit(5);
    // Only the 2 was added; a failed disconnect would leave 7.
    EXPECT_EQ(screen.total, 2);
}

}  // namespace
