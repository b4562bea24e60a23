// The deferred-call queues: frame-time delays, order within a tick, and cancelling.
#include "engine/base/Object.h"
#include "foundation/MyHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The length of one tick in seconds. The delays in the tests are chosen against it: 0.05 is one
// and a half ticks.
constexpr float kFrame = 1.0f / 30.0f;

// Records int and text callbacks as strings in one list, so their order relative to each other can
// be compared.
struct Receiver : Trackable {
    std::vector<std::string> calls;
    MyHandler* queue = nullptr;
    Receiver* other = nullptr;
    void on(int v) { calls.push_back("int " + std::to_string(v)); }
    void onText(int v, const std::string& text) { calls.push_back("text " + std::to_string(v) + " " + text); }
    // Queues its successor with no delay from inside the running callback; the queue pointer must
    // be set first.
    void requeue(int v) {
        calls.push_back("again " + std::to_string(v));
        queue->connect(this, &Receiver::requeue, v + 1, 0.0f);
    }
    // The argument is unused and only gives the method the shape that connect takes. A disconnect
    // names one method, so the victim's int and text entries each need their own call.
    void cancelOther(int) {
        calls.push_back("cancel");
        queue->disconnect(other, &Receiver::on);
        queue->disconnect(other, &Receiver::onText);
    }
};

// Returns the tick, counted from 1, in which the callback ran, or -1 if ten ticks were not enough.
int ticksUntilRun(float delay) {
    MyHandler queue;
    Receiver r;
    queue.connect(&r, &Receiver::on, 0, delay);
    for (int tick = 1; tick <= 10; ++tick) {
        queue.updata(kFrame);
        if (!r.calls.empty()) return tick;
    }
    return -1;
}

// A delay of 0.05 has about 0.017 left after the first tick and drops below zero in the second.
// Zero and negative delays still wait for the first tick.
TEST(MyHandler, CountsDelaysInFrameTime) {
    EXPECT_EQ(ticksUntilRun(0.0f), 1);  // never inside connect
    EXPECT_EQ(ticksUntilRun(-1.0f), 1);
    EXPECT_EQ(ticksUntilRun(0.05f), 2);
    EXPECT_EQ(ticksUntilRun(0.1f), 3);  // 0.1 - 3/30 comes out just below zero in single precision
}

// An entry queued during a tick waits for the next one even with a zero delay. If it ran in the
// same tick, a callback like this would keep the tick from ever ending.
TEST(MyHandler, ACallbackThatQueuesItselfRunsOncePerTick) {
    MyHandler queue;
    Receiver r;
    r.queue = &queue;
    queue.connect(&r, &Receiver::requeue, 1, 0.0f);
    queue.updata(kFrame);
    queue.updata(kFrame);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"again 1", "again 2"}));
}

// Queueing order does not carry across the two kinds: the text entry is queued first and still
// runs second.
TEST(MyHandler, RunsDueIntEntriesBeforeDueTextEntries) {
    MyHandler queue;
    Receiver r;
    queue.connect(&r, &Receiver::onText, 1, std::string("first queued"), 0.0f);
    queue.connect(&r, &Receiver::on, 2, 0.0f);
    queue.updata(kFrame);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"int 2", "text 1 first queued"}));
}

// All three entries are due in the same tick, so being due when the tick starts is not enough to
// run: a cancel made by an earlier callback must still count, for int and text entries alike.
TEST(MyHandler, ACancelByAnEarlierCallbackOfTheSameTickHolds) {
    MyHandler queue;
    Receiver canceller, victim;
    canceller.queue = &queue;
    canceller.other = &victim;
    queue.connect(&canceller, &Receiver::cancelOther, 0, 0.0f);
    queue.connect(&victim, &Receiver::on, 1, 0.0f);
    queue.connect(&victim, &Receiver::onText, 2, std::string("t"), 0.0f);
    queue.updata(kFrame);
    EXPECT_EQ(canceller.calls, (std::vector<std::string>{"cancel"}));
    EXPECT_TRUE(victim.calls.empty());
}

TEST(MyHandler, NeverRunsOnAReceiverThatWasCancelledOrDestroyed) {
    MyHandler queue;
    Receiver kept, cancelled;
    auto destroyed = std::make_unique<Receiver>();
    queue.connect(&kept, &Receiver::on, 1, 0.0f);
    queue.connect(&cancelled, &Receiver::on, 2, 0.0f);
    queue.connect(&cancelled, &Receiver::onText, 3, std::string("x"), 0.0f);
    queue.connect(destroyed.get(), &Receiver::on, 4, 0.0f);
    queue.connect(static_cast<Receiver*>(nullptr), &Receiver::on, 5, 0.0f);  // queues nothing
    // One entry for kept, two for cancelled and one for destroyed; the null receiver adds none.
    EXPECT_EQ(queue.pending(), 4u);
    queue.cancel(&cancelled);
    destroyed.reset();
    queue.updata(kFrame);
    EXPECT_EQ(kept.calls, (std::vector<std::string>{"int 1"}));
    EXPECT_TRUE(cancelled.calls.empty());
    EXPECT_EQ(queue.pending(), 0u);
}

// The receiver for NewsBackOff. Only the value 1 queues a further entry, so the 9 it adds does not
// queue another in turn.
struct Target : engine::Object {
    std::vector<int> calls;
    NewsBackOff* queue = nullptr;
    void on(int v) {
        calls.push_back(v);
        if (queue && v == 1) queue->newsFonc(9, this, &Target::on, 0.0f);
    }
};

// Unlike MyHandler, an entry appended by a callback can run in the same update. So 9 comes before
// 2, although 2 was queued earlier.
TEST(NewsBackOff, RunsDueEntriesDuringTheWalk) {
    NewsBackOff queue;
    engine::Ref<Target> target = engine::make<Target>();
    target->queue = &queue;
    queue.newsFonc(1, target.get(), &Target::on, 0.0f);  // appends 9, which is counted down in the same tick
    // One and a half ticks: half a tick is left after the first update, so it runs in the second.
    queue.newsFonc(2, target.get(), &Target::on, kFrame * 1.5f);
    queue.newsUpdate(kFrame);
    EXPECT_EQ(target->calls, (std::vector<int>{1, 9}));
    queue.newsUpdate(kFrame);
    EXPECT_EQ(target->calls, (std::vector<int>{1, 9, 2}));
    EXPECT_EQ(queue.pending(), 0u);
}

// Cancelling removes an entry at once, while that of a destroyed target stays until the next
// update discards it without a call. Of three calls, with the null target queueing nothing, one
// entry is therefore left.
TEST(NewsBackOff, NeverRunsOnATargetThatWasCancelledOrDestroyed) {
    NewsBackOff queue;
    engine::Ref<Target> cancelled = engine::make<Target>();
    queue.newsFonc(1, cancelled.get(), &Target::on, 0.0f);
    {
        engine::Ref<Target> destroyed = engine::make<Target>();
        queue.newsFonc(2, destroyed.get(), &Target::on, 0.0f);
    }
    queue.newsFonc(3, static_cast<Target*>(nullptr), &Target::on, 0.0f);
    queue.cancel(cancelled.get());
    EXPECT_EQ(queue.pending(), 1u);  // the destroyed one still waits, harmlessly
    queue.newsUpdate(kFrame);
    EXPECT_TRUE(cancelled->calls.empty());
    EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
